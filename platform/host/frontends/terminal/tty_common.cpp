// The part of TerminalTty that is the same on every system: the order of
// taking and giving back the terminal, the bytes its handlers write besides
// the reset, and the plain text of a report.
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/frontends/terminal/tty_emergency.h"
#include "platform/host/stop/stop_signals.h"

namespace tty_emergency {

const char* volatile extra = nullptr;
const char* volatile screenEnter = nullptr;
const char* volatile screenLeave = nullptr;

void Forget() {
  extra = nullptr;
  screenEnter = nullptr;
  screenLeave = nullptr;
}

}  // namespace tty_emergency

void TerminalTty::Start() {
  if (started_) return;
  TakeMode();
  started_ = true;
  if (tty_emergency::screenEnter) Write(tty_emergency::screenEnter);
}

void TerminalTty::Restore() {
  if (!started_) return;
  started_ = false;
  ReleaseSignals();
  GiveModeBack(tty_emergency::screenLeave);
  tty_emergency::Forget();
}

void TerminalTty::AlsoResetInEmergency(const char* bytes) { tty_emergency::extra = bytes; }

std::string TerminalTty::TakeScreenLeave() {
  tty_emergency::screenLeave = nullptr;
  return leaveScreen_;
}

void TerminalTty::UseScreen(const std::string& enter, const std::string& leave) {
  enterScreen_ = enter;
  leaveScreen_ = leave;
  tty_emergency::screenEnter = enterScreen_.c_str();
  tty_emergency::screenLeave = leaveScreen_.c_str();
}

void AppendPlainText(const std::string& text, std::string& out) {
  for (char c : text) {
    if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') out.push_back(c);
  }
}
