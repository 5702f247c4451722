// quarven: the viewer's whole run in the emulated PC on the real clock,
// shown on the controlling terminal. Standard output carries only the
// run-time error report; the exit code is the program's.
#include <cstdio>
#include <string>

#include "platform/host/run/host_system.h"
#include "platform/host/pc/machine.h"
#include "platform/host/frontends/terminal/terminal_display.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "viewer/program_run.h"

namespace {

constexpr int NoTerminalStatus = 1;

Machine* running = nullptr;

// From the signal handlers: the break is taken at the console's next key
// read or write.
void RequestBreak() { running->RequestBreak(); }

}  // namespace

int main() {
  TerminalTty tty;
  std::string problem;
  if (!tty.Open(problem)) {
    std::fprintf(stderr, "quarven: %s\n", problem.c_str());
    return NoTerminalStatus;
  }
  Clock clock(true);
  Machine machine(clock);
  running = &machine;
  SetCurrentMachine(&machine);
  TerminalDisplay display(tty, ColourDepthFromEnvironment(), BackgroundEraseFromEnvironment());
  machine.SetFrontend(&display);

  HostRun run;
  // A report written to the terminal itself would land in the middle of the
  // picture and be drawn over: that one is written at the end, at the cursor.
  bool reportOnTerminal = tty.IsSameTerminal(1);
  run.echoStandardOutput = !reportOnTerminal;
  tty.Start(RequestBreak);
  int exitCode = RunOnHost(run, RunProgram);
  display.Finish(machine, exitCode, reportOnTerminal ? run.standardOutput : std::string());
  return exitCode;
}
