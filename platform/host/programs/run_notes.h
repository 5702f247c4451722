// What the viewers say on standard error after a run, once the terminal or
// window is handed back: why fewer lines were shown than the file holds.
#pragma once
#include <string>

#include "platform/host/run/host_system.h"

// One line for each note that applies to the latest load of the file named
// fileName, each beginning with the program's name.
void PrintRunNotes(const char* programName, const std::string& fileName, const HostRun& run);
