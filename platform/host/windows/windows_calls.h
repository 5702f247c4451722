// Windows' error codes as DOS's: codes 1 to 18 are DOS's own, 19 to 31 are
// its critical errors 0 to 12 (the run time reports those as 150 plus the
// number, as DOS does).
#pragma once
#include <cstdint>

uint16_t DosErrorFromWindows(unsigned long error);
