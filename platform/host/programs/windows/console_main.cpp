// quarven.exe [OPTIONS] [FILE]: the viewer in the Windows console; or,
// with --png, the whole file as one picture.
#include "platform/host/programs/windows/console_start.h"
#include "platform/host/programs/windows/windows_main.h"

int wmain(int argc, wchar_t** argv) {
  ConsoleStart console;
  return RunViewerOnWindows({"quarven", true, false}, console, argc, argv);
}
