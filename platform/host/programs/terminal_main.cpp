// quarven: the viewer's whole run in the emulated PC on the real clock,
// shown on the controlling terminal. Standard output carries only the
// run-time error report; the exit code is the program's.
#include "platform/host/programs/terminal_start.h"
#include "viewer/program_run.h"

int main() {
  TerminalStart terminal;
  HostRun run;
  return RunOnFrontend("quarven", terminal, run, RunProgram);
}
