// quarven.exe [OPTIONS] [FILE]: the viewer in the Windows console; or,
// with --png, the whole file as one picture.
#include "platform/host/frontends/terminal/terminal_display.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/programs/run_held_lines.h"
#include "platform/host/programs/windows/windows_main.h"

int wmain(int argc, wchar_t** argv) {
  TerminalTty console;
  TerminalDisplay text(console);
  RunHeldLines lines;
  text.FindIn(&lines);
  return RunViewerOnWindows(
      {"quarven", Program::Console},
      [&](const ViewerCommandLine& line) {
        text.ShowLinks(line.links);
        return std::vector<Display*>{&text};
      },
      argc, argv);
}
