// What both Windows programs do around RunViewer: the command line as
// UTF-8 (Explorer passes a path in any script), and the console's output
// code page as UTF-8 while they run, given back after.
#pragma once
#include "platform/host/programs/viewer_main.h"

int RunViewerOnWindows(const ViewerProgram& program, FrontendStart& start, int argc,
                       wchar_t** argv);
