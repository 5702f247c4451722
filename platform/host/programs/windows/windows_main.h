// What both Windows programs do around RunViewer: the command line as
// UTF-8 (Explorer passes a path in any script), the standard streams and
// files in binary mode, and the console's output code page as UTF-8 while
// they run, given back after.
#pragma once
#include "platform/host/programs/viewer_main.h"

int RunViewerOnWindows(const ViewerProgram& program, const DisplayChoice& displays, int argc,
                       wchar_t** argv, const FileShown& shown = {});
