// The one rule for what this PC does not emulate: a port, a software
// interrupt or a BIOS function that nothing here answers. The program makes
// only the calls the PC emulates, so any other is a fault of ours, and
// going on with a made-up answer would hide it: the run aborts with a
// message that names the call.
#pragma once
#include <cstdint>

// what: the call, as "a read of port" or "INT 10h function"; number: its
// port, vector or function number, shown in hexadecimal.
[[noreturn]] void NotEmulated(const char* what, unsigned number);
