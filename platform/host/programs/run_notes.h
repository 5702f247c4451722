// What the viewers say on standard error after a run, once the terminal or
// window is handed back: why fewer lines were shown than the file holds.
#pragma once
#include <string>

#include "platform/host/run/host_system.h"

// One line for each note that applies to the latest load of the file named
// fileName, each beginning with the program's name. Without FILE on the
// command line (namedOnCommandLine false) a default file that could not be
// opened is noted too, since the page stayed empty for it.
void PrintRunNotes(const char* programName, const std::string& fileName, bool namedOnCommandLine,
                   const HostRun& run);
