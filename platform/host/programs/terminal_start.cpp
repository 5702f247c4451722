/*
 * Runs the viewer on the controlling terminal in three steps: Open, Begin, End. Open makes the
 * text display, which End relies on when no picture display was opened. Begin decides where
 * standard output goes and may put the sixel display in front of the machine; End finishes
 * whichever of the two was used and only then prints its notes.
 */
#include "platform/host/programs/terminal_start.h"

#include <cstdio>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_charset.h"
#include "platform/host/pc/stop_request.h"

bool TerminalStart::Open(std::string& problem) {
  if (!tty_.Open(problem)) return false;
  // A terminal that cannot place the cursor is refused before anything is
  // written to it.
  TerminalCaps caps = ReadTerminalCaps(nullptr, tty_.fd());
  // An empty string means the terminal is accepted; otherwise it is the reason that the caller
  // gets.
  problem = TerminalRefusal(caps);
  if (!problem.empty()) return false;
  display_ = std::make_unique<TerminalDisplay>(tty_, ColourDepthFromEnvironment(),
                                               TerminalAbilitiesFor(caps));
  display_->UseGlyphs(GlyphEncoding::ForLocale(caps));
  return true;
}

void TerminalStart::Begin(Machine& machine, HostRun& run) {
  // Descriptor 1 is standard output. The answer is kept because End needs the same one.
  reportOnTerminal_ = tty_.IsSameTerminal(1);
  run.echoStandardOutput = !reportOnTerminal_;
  // SIGINT, SIGTERM and SIGHUP end the run at once, the terminal handed back.
  tty_.Start(RequestStop);
  if (pixelsFor_) {
    pictures_ = OpenSixelDisplay(tty_, ColourDepthFromEnvironment(), noPictures_);
    if (pictures_) machine.SetFrontend(pictures_.get());
  }
}

void TerminalStart::End(Machine& machine, HostRun& run) {
  // Output that was echoed during the run is left out here, or it would appear twice.
  std::string report = reportOnTerminal_ ? run.standardOutput : std::string();
  if (pictures_) {
    pictures_->Finish(machine, run.exitCode, report);
    FittedSize scaled = pictures_->scaledTo();
    if (scaled.width > 0) {
      std::fprintf(stderr,
                   "%s: the terminal was smaller than the picture's %dx%d pixels; showed it "
                   "scaled down to %dx%d by area averaging\n",
                   pixelsFor_, PictureWidth, PictureHeight, scaled.width, scaled.height);
    }
  } else {
    display_->Finish(machine, run.exitCode, report);
  }
  // Still empty unless pictures were asked for, so pixelsFor_ is set whenever this prints.
  if (!noPictures_.empty()) {
    std::fprintf(stderr, "%s: %s; showed text instead\n", pixelsFor_, noPictures_.c_str());
  }
}
