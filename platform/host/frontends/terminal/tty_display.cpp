#include "platform/host/frontends/terminal/tty_display.h"

#include "platform/console.h"

namespace {

// DECSET 1007: in the alternate screen the terminal sends the wheel as Up
// and Down keys, while its own text selection keeps working.
constexpr char AlternateScrollOn[] = "\x1b[?1007h";
constexpr char AlternateScrollOff[] = "\x1b[?1007l";

}  // namespace

bool TtyDisplay::Ready(std::string& problem) {
  if (!tty_.Open(problem)) return false;
  // A terminal that cannot place the cursor is refused before anything is
  // written to it.
  caps_ = ReadTerminalCaps(nullptr, tty_.fd());
  problem = TerminalRefusal(caps_);
  return problem.empty();
}

bool TtyDisplay::Open(std::string& problem) {
  if (!Ready(problem)) return false;
  // The alternate screen where terminfo has one, so that the shell's screen
  // comes back at the end.
  alternateScreen_ = !caps_.enterScreen.empty() && !caps_.exitScreen.empty();
  std::string enter = AlternateScrollOn, leave = AlternateScrollOff;
  if (alternateScreen_) {
    enter = caps_.enterScreen + enter;
    leave += caps_.exitScreen;
  }
  tty_.UseScreen(enter, leave);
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
  bool typedKeys = input_.Take(typed, keys);
  for (const CursorReport& report : input_.TakeReports()) CursorReported(report);
  return typedKeys;
}

void TtyDisplay::WaitForKeys(Machine& machine, KeyPath& keys) {
  Present(machine, keys);
  for (;;) {
    if (closed_) {
      keys.Lost();
      return;
    }
    std::string bytes;
    int wait = input_.HeldWaitMs(), due = PresentDueInMs();
    if (due >= 0 && (wait < 0 || due < wait)) wait = due;
    switch (tty_.Read(bytes, wait, Busy())) {
      case TerminalTty::Event::Input:
        // Keys a layer gave the program in place of those it kept count too.
        if (TakeBytes(bytes, keys) || keys.waiting()) return;
        Present(machine, keys);
        break;
      case TerminalTty::Event::Timeout:
        if (input_.ExpireHeld(keys) || keys.waiting()) return;
        Present(machine, keys);
        break;
      case TerminalTty::Event::Signal:
        // A stop is taken by the machine once we return; a resize redraws.
        Present(machine, keys);
        return;
      case TerminalTty::Event::Closed:
        closed_ = true;
        break;
      case TerminalTty::Event::Writable:
        Present(machine, keys);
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
  if (Paced()) Present(machine, keys);
}

bool TtyDisplay::TakeResize() {
  if (!tty_.TakeResize()) return false;
  if (keys_) keys_->Resized();
  return true;
}

void TtyDisplay::Bell() {
  if (bell_.Due()) SendBell();
}

void TtyDisplay::End(Machine& machine, const RunEnding& ending) {
  std::string out;
  Finish(machine, ending.exitCode, out);
  // Out of the alternate screen the last picture is gone: the ^C of a break
  // and the report follow on the shell's screen. Tried even where a write
  // failed before: a terminal that took nothing more in time still gets
  // the reset, then the rest.
  std::string after = tty_.TakeScreenLeave();
  if (alternateScreen_ && ending.exitCode == BreakExitCode) after += "^C\r\n";
  AppendPlainText(ending.report, after);
  tty_.WriteEnding(out, after);
  tty_.Restore();
  if (keys_) keys_->SetHook(nullptr);
  keys_ = nullptr;
}
