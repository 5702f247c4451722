#include "platform/host/programs/terminal_start.h"

#include <cstdio>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_charset.h"
#include "platform/console.h"
#include "platform/host/pc/stop_request.h"

namespace {

// DECSET 1007: in the alternate screen the terminal sends the wheel as Up
// and Down keys, while its own text selection keeps working.
constexpr char AlternateScrollOn[] = "\x1b[?1007h";
constexpr char AlternateScrollOff[] = "\x1b[?1007l";

}  // namespace

bool TerminalStart::Open(std::string& problem) {
  if (!tty_.Open(problem)) return false;
  // A terminal that cannot place the cursor is refused before anything is
  // written to it.
  TerminalCaps caps = ReadTerminalCaps(nullptr, tty_.fd());
  problem = TerminalRefusal(caps);
  if (!problem.empty()) return false;
  alternateScreen_ = !caps.enterScreen.empty() && !caps.exitScreen.empty();
  if (alternateScreen_) {
    enterScreen_ = caps.enterScreen;
    leaveScreen_ = caps.exitScreen;
  }
  enterScreen_ += AlternateScrollOn;
  leaveScreen_ = AlternateScrollOff + leaveScreen_;
  display_ = std::make_unique<TerminalDisplay>(tty_, ColourDepthFromEnvironment(),
                                               TerminalAbilitiesFor(caps));
  display_->UseGlyphs(GlyphEncoding::ForLocale(caps));
  return true;
}

void TerminalStart::Begin(Machine& machine, HostRun& run) {
  reportOnTerminal_ = tty_.IsSameTerminal(1);
  run.echoStandardOutput = !reportOnTerminal_;
  // SIGINT, SIGTERM and SIGHUP end the run at once, the terminal handed back.
  tty_.UseScreen(enterScreen_.c_str(), leaveScreen_.c_str());
  tty_.Start(RequestStop);
  if (pixelsFor_) {
    pictures_ = OpenSixelDisplay(tty_, ColourDepthFromEnvironment(), noPictures_);
    if (pictures_) machine.SetFrontend(pictures_.get());
  }
}

void TerminalStart::End(Machine& machine, HostRun& run) {
  std::string report = reportOnTerminal_ ? run.standardOutput : std::string();
  // Out of the alternate screen the last picture is gone: the ^C of a break
  // and the report follow on the shell's screen.
  std::string after;
  if (alternateScreen_) {
    if (run.exitCode == BreakExitCode) after = "^C\r\n";
    AppendPlainText(report, after);
    report.clear();
  }
  if (pictures_) {
    pictures_->Finish(machine, run.exitCode, report);
  } else {
    display_->Finish(machine, run.exitCode, report);
  }
  if (!after.empty()) tty_.Write(after);
  if (display_->unshownRowInked()) {
    std::fprintf(stderr,
                 "%s: row 25 of the screen held text that this terminal of 24 rows did not "
                 "show; a terminal of 25 rows shows it\n",
                 "quarven");
  }
  if (!noPictures_.empty()) {
    std::fprintf(stderr, "%s: %s; showed text instead\n", pixelsFor_, noPictures_.c_str());
  }
}
