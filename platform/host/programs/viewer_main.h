// The front door of the viewers, quarven and quarven-window: the command
// line, FILE checked before the front-end is touched, then the run (or, for
// --png, the picture) and the notes after it.
#pragma once
#include <functional>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/programs/command_line.h"

// The displays a run may be shown on, in the order they are tried, as the
// command line asks (--pixels, --links).
using DisplayChoice = std::function<std::vector<Display*>(const ViewerCommandLine& line)>;

// The program's exit status.
int RunViewer(const ViewerProgram& program, const DisplayChoice& displays, int argc, char** argv);
