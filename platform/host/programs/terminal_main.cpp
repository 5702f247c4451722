// quarven [OPTIONS] [FILE]: the viewer's whole run in the emulated PC on the
// real clock, shown on the controlling terminal (with --pixels as the
// adapter's picture through kitty graphics or sixel); or, with --png, the whole
// file as one picture. Standard output carries only the run-time error
// report; the exit code is the program's.
#include "platform/host/programs/run_held_lines.h"
#include "platform/host/programs/terminal_displays.h"
#include "platform/host/programs/viewer_main.h"

int main(int argc, char** argv) {
  TerminalDisplays terminal;
  RunHeldLines lines;
  terminal.FindIn(&lines);
  return RunViewer(
      {"quarven", Program::Terminal},
      [&](const ViewerCommandLine& line) { return terminal.Choice(line.pixels, line.links); }, argc,
      argv);
}
