// The program's entry: the whole run from start to exit.
#pragma once

#include "platform/short_string.h"

[[noreturn]] void RunProgram();

// The file the run views: the one the command line names, else QUARVEN.NFO
// of the current folder.
String FileToView();
