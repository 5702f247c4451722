#include "platform/host/programs/terminal_start.h"

namespace {

Machine* running = nullptr;

// From the signal handlers: the break is taken at the console's next key
// read or write.
void RequestBreak() {
  if (running) running->RequestBreak();
}

}  // namespace

bool TerminalStart::Open(std::string& problem) {
  if (!tty_.Open(problem)) return false;
  display_ = std::make_unique<TerminalDisplay>(tty_, ColourDepthFromEnvironment(),
                                               BackgroundEraseFromEnvironment());
  return true;
}

void TerminalStart::Begin(Machine& machine, HostRun& run) {
  running = &machine;
  reportOnTerminal_ = tty_.IsSameTerminal(1);
  run.echoStandardOutput = !reportOnTerminal_;
  tty_.Start(RequestBreak);
}

void TerminalStart::End(Machine& machine, HostRun& run) {
  display_->Finish(machine, run.exitCode, reportOnTerminal_ ? run.standardOutput : std::string());
  running = nullptr;
}
