// quarven-window: the whole run in the emulated machine on the real clock,
// in the current folder, with the adapter's picture in a window.
#include <cstdio>

#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/window_start.h"
#include "viewer/program_run.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr,
                 "quarven-window: unexpected argument '%s'\n"
                 "usage: quarven-window  (shows QUARVEN.NFO of the current folder)\n",
                 argv[1]);
    return ExitStatus::Usage;
  }
  WindowStart window("QUARVEN");
  HostRun run;
  return RunOnFrontend("quarven-window", window, run, RunProgram);
}
