// quarven-window: the whole run in the emulated machine on the real clock,
// in the current folder, with the adapter's picture in a window.
#include <cstdio>

#include "platform/host/run/host_system.h"
#include "platform/host/pc/machine.h"
#include "platform/host/frontends/window/window_display.h"
#include "viewer/program_run.h"

namespace {

constexpr int UsageStatus = 64;
constexpr int NoDisplayStatus = 69;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr,
                 "quarven-window: unexpected argument '%s'\n"
                 "usage: quarven-window  (shows QUARVEN.NFO of the current folder)\n",
                 argv[1]);
    return UsageStatus;
  }
  Clock clock(true);
  Machine machine(clock);
  SetCurrentMachine(&machine);
  WindowFrontend window;
  std::string error;
  if (!window.Open("QUARVEN", error)) {
    std::fprintf(stderr, "quarven-window: %s; run it on a graphical display\n", error.c_str());
    return NoDisplayStatus;
  }
  machine.SetFrontend(&window);
  HostRun run;
  run.echoStandardOutput = true;
  int code = RunOnHost(run, RunProgram);
  machine.SetFrontend(nullptr);
  SetCurrentMachine(nullptr);
  return code;
}
