#include "platform/host/programs/run_on_display.h"

#include <cstdio>
#include <string>

#include "platform/host/frontends/display_link.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/stop/stop_signals.h"

namespace {

// The first display that opens; nullptr with the last one's reason in
// problem, and in passedOver the reason of the one tried just before it.
Display* OpenFirst(const std::vector<Display*>& displays, std::string& problem,
                   std::string& passedOver) {
  for (Display* display : displays) {
    std::string why;
    if (display->Open(why)) {
      passedOver = problem;
      return display;
    }
    problem = why;
  }
  return nullptr;
}

}  // namespace

int RunOnDisplay(const char* programName, const std::vector<Display*>& displays, HostRun& run,
                 const std::function<void()>& procedure) {
  bool real = !displays.empty() && displays.front()->clockKind() == ClockKind::Real;
  // SIGINT, SIGTERM and SIGHUP end a run a person watches at once, from the
  // first question a display asks on.
  if (real) CatchStopSignals();
  std::string problem, passedOver;
  Display* display = OpenFirst(displays, problem, passedOver);
  if (!display) {
    if (real) ReleaseSignals();
    std::fprintf(stderr, "%s: %s\n", programName, problem.c_str());
    return ExitStatus::NowhereToRun;
  }
  Clock clock(display->clockKind() == ClockKind::Real);
  Machine machine(clock);
  SetCurrentMachine(&machine);
  KeyPath input;
  DisplayLink link(machine, *display, input);
  machine.SetLink(&link);
  machine.SetInput(&input);
  ProgramOutput output = display->programOutput();
  run.echoStandardOutput = output == ProgramOutput::Echoed;
  display->Begin(machine, link.keys());
  RunOnHost(run, procedure);
  RunEnding ending;
  ending.exitCode = run.exitCode;
  if (output == ProgramOutput::AfterTheRun) ending.report = run.standardOutput;
  display->End(machine, ending);
  machine.SetLink(nullptr);
  machine.SetInput(nullptr);
  SetCurrentMachine(nullptr);
  if (real) ReleaseSignals();
  if (!passedOver.empty()) {
    std::fprintf(stderr, "%s: %s; showed %s instead\n", programName, passedOver.c_str(),
                 display->name());
  }
  std::string note = display->NoteAfterRun();
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", programName, note.c_str());
  return run.exitCode;
}
