// The front door of the viewers, quarven and quarven-window: the command
// line, FILE checked before the front-end is touched, then the run (or, for
// --png, the picture) and the notes after it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/programs/command_line.h"

// The displays a run may be shown on, in the order they are tried, as the
// command line asks (--pixels, --links).
using DisplayChoice = std::function<std::vector<Display*>(const ViewerCommandLine& line)>;

// Told, once the run has looked at its file, the SAUCE caption (ArtCaption)
// and how it was read where that was not as DOS reads it (ReadingNote, not
// naming --dos); either may be "". For a window's title.
using FileShown = std::function<void(const std::string& caption, const std::string& reading)>;

// The program's exit status.
int RunViewer(const ViewerProgram& program, const DisplayChoice& displays, int argc, char** argv,
              const FileShown& shown = {});
