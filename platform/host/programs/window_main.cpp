// quarven-window [OPTIONS] [FILE]: the whole run in the emulated machine on
// the real clock, with the adapter's picture in a window.
#include "platform/host/programs/viewer_main.h"
#include "platform/host/programs/window_start.h"

int main(int argc, char** argv) {
  WindowStart window("QUARVEN");
  return RunViewer({"quarven-window", false, false}, window, argc, argv);
}
