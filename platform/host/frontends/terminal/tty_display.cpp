#include "platform/host/frontends/terminal/tty_display.h"

bool TtyDisplay::Open(std::string& problem) {
  if (!tty_.Open(problem)) return false;
  // A terminal that cannot place the cursor is refused before anything is
  // written to it.
  caps_ = ReadTerminalCaps(nullptr, tty_.fd());
  problem = TerminalRefusal(caps_);
  if (!problem.empty()) return false;
  tty_.Start();
  return Start(problem);
}

ProgramOutput TtyDisplay::programOutput() const {
  return tty_.IsSameTerminal(1) ? ProgramOutput::AfterTheRun : ProgramOutput::Echoed;
}

void TtyDisplay::Send(const std::string& bytes) {
  if (closed_ || bytes.empty()) return;
  if (!tty_.Write(bytes)) closed_ = true;
}

bool TtyDisplay::TakeBytes(const std::string& bytes, KeyPath& keys) {
  std::string typed = bytes;
  Filter(typed);
  return input_.Take(typed, keys);
}

void TtyDisplay::WaitForKeys(Machine& machine, KeyPath& keys) {
  Show(machine, keys);
  for (;;) {
    if (closed_) {
      keys.Lost();
      return;
    }
    std::string bytes;
    switch (tty_.Read(bytes, input_.HeldWaitMs(), Busy())) {
      case TerminalTty::Event::Input:
        if (TakeBytes(bytes, keys)) return;
        break;
      case TerminalTty::Event::Timeout:
        if (input_.ExpireHeld(keys)) return;
        break;
      case TerminalTty::Event::Signal:
        // A stop is taken by the machine once we return; a resize redraws.
        Show(machine, keys);
        return;
      case TerminalTty::Event::Closed:
        closed_ = true;
        break;
      case TerminalTty::Event::Writable:
        Show(machine, keys);
        break;
    }
  }
}

void TtyDisplay::PollKeys(Machine& machine, KeyPath& keys) {
  std::string bytes;
  TerminalTty::Event event = tty_.Read(bytes, 0);
  if (event == TerminalTty::Event::Input) TakeBytes(bytes, keys);
  if (event == TerminalTty::Event::Closed) {
    closed_ = true;
    keys.Lost();
  }
  input_.ExpireHeld(keys);
  if (Paced()) Show(machine, keys);
}

void TtyDisplay::Bell() {
  if (bell_.Due()) Ring();
}

void TtyDisplay::End(Machine& machine, const RunEnding& ending) {
  std::string out;
  Finish(machine, ending.exitCode, out);
  AppendPlainText(ending.report, out);
  Send(out);
  tty_.Restore();
}
