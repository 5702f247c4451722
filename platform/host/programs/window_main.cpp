// quarven-window [OPTIONS] [FILE]: the whole run in the emulated machine on
// the real clock, with the adapter's picture in a window.
#include "platform/host/frontends/window/window_display.h"
#include "platform/host/programs/viewer_main.h"

int main(int argc, char** argv) {
  WindowDisplay window("QUARVEN");
  return RunViewer(
      {"quarven-window", Program::Window},
      [&](const ViewerCommandLine&) { return std::vector<Display*>{&window}; }, argc, argv);
}
