// The front door of the viewers, quarven and quarven-window: the command
// line, FILE checked before the front-end is touched, then the run (or, for
// --png, the picture) and the notes after it.
#pragma once
#include "platform/host/programs/command_line.h"
#include "platform/host/programs/frontend_start.h"

// The program's exit status.
int RunViewer(const ViewerProgram& program, FrontendStart& start, int argc, char** argv);
