// The trace format: the emulated machine's state as one JSON object a line,
// the same fields the DOS build's trace gives.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/pc/machine.h"

struct HostRun;

// `at` is "key", "exit" or the name of a step; run is given for "exit".
std::string TraceObject(Machine& machine, const std::string& at, const HostRun* run);

// Whether font block 0 holds the program's own font.
bool BuiltinFontInstalled(const Machine& machine);
