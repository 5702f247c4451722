// The run time's start and its ends: normal exit and the run-time error report.
#pragma once
#include <stdint.h>

// Sets up what the run time gives the program before its own first step:
// the heap over the arena the system granted.
void StartRunTime();

[[noreturn]] void EndProgram(uint8_t exitCode);

// Writes "Runtime error NNN at SSSS:OOOO." and ends with NNN as exit code.
// location is the code address of the failing operation's caller.
[[noreturn]] void RunError(uint16_t number, const void* location);
