/*
 * Runs one procedure on a new emulated PC, with start's Begin and End called around it while the
 * machine is current and has its front-end.
 */
#include "platform/host/programs/frontend_start.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/programs/exit_status.h"

void HeadlessStart::NoKeys::NeedKey(Machine&) {
  std::fprintf(stderr, "quarven: a key was asked for in a run with nothing to give one\n");
  std::abort();
}

int RunOnFrontend(const char* programName, FrontendStart& start, HostRun& run, void (*procedure)(),
                  bool (*prepare)(HostRun&)) {
  std::string problem;
  if (!start.Open(problem)) {
    std::fprintf(stderr, "%s: %s\n", programName, problem.c_str());
    return ExitStatus::NowhereToRun;
  }
  // A refusal here returns before Begin, so End is not called either.
  if (prepare && !prepare(run)) return run.exitCode;
  Clock clock(start.realClock());
  Machine machine(clock);
  SetCurrentMachine(&machine);
  machine.SetFrontend(&start.frontend());
  start.Begin(machine, run);
  RunOnHost(run, procedure);
  start.End(machine, run);
  // Clock and machine are locals: the current-machine pointer must not outlive them.
  machine.SetFrontend(nullptr);
  SetCurrentMachine(nullptr);
  return run.exitCode;
}
