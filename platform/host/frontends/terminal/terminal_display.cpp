#include "platform/host/frontends/terminal/terminal_display.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_picture.h"
#include "platform/host/pc/stop_request.h"

ColourDepth ColourDepthFromEnvironment() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm && (!std::strcmp(colourTerm, "truecolor") || !std::strcmp(colourTerm, "24bit"))) {
    return ColourDepth::TrueColour;
  }
  return ColourDepth::Palette256;
}

TerminalAbilities TerminalAbilitiesFor(const TerminalCaps& caps) {
  TerminalAbilities abilities;
  // GNU screen, as it is set up by default, erases in the default colours.
  const std::string& term = caps.term;
  abilities.backgroundErase = !(term.compare(0, 6, "screen") == 0 && !std::getenv("TMUX"));
  // rep in the form the presenter sends: the character, then CSI n b.
  abilities.repeat = RepeatSequence(caps, 'x', 5) == "x\x1b[4b";
  // tmux repeats ASCII characters only, whatever TERM inside it claims.
  abilities.repeatOnlyAscii = std::getenv("TMUX") != nullptr;
  return abilities;
}

TerminalDisplay::TerminalDisplay(TerminalTty& tty, ColourDepth depth, TerminalAbilities abilities)
    : tty_(tty), presenter_(depth, abilities) {}

void TerminalDisplay::UseGlyphs(const GlyphEncoding& glyphs) {
  glyphs_ = glyphs;
  presenter_.UseGlyphs(glyphs_);
}

void TerminalDisplay::Send(const std::string& bytes) {
  if (closed_ || bytes.empty()) return;
  if (!tty_.Write(bytes)) closed_ = true;
}

void TerminalDisplay::CheckSize() {
  bool resized = tty_.TakeResize();
  if (sizeKnown_ && !resized) return;
  sizeKnown_ = true;
  int columns = 0, rows = 0;
  // A terminal that gives no size is taken to be large enough.
  if (!tty_.Size(columns, rows)) {
    columns = PictureColumns;
    rows = PictureRows;
  }
  fits_ = columns >= PictureColumns && rows >= FewestTerminalRows;
  presenter_.Resize(columns, rows);
  presented_ = false;
  if (!fits_) {
    std::string message = std::string(TerminalTty::ClearAll) + "\x1b[?25l" +
                          "Make the terminal at least 80x24 to see the viewer (it is now " +
                          std::to_string(columns) + "x" + std::to_string(rows) + ").";
    Send(message);
  }
}

void TerminalDisplay::Present(Machine& machine, bool evenIfUnchanged) {
  CheckSize();
  if (closed_ || !fits_) return;
  if (presented_ && !evenIfUnchanged && machine.changes() == presentedChanges_) return;
  ComposePicture(machine, presenter_.depth(), picture_);
  if (presenter_.shownRows() < PictureRows && RowHasInk(picture_, PictureRows - 1)) {
    unshownRowInked_ = true;
  }
  out_.clear();
  presenter_.Present(picture_, out_);
  Send(out_);
  presented_ = true;
  presentedChanges_ = machine.changes();
}

// Called as each wait begins. Only changed pictures go out, and between two
// retrace waits of a fade lies one frame, so this sends at most a frame's
// worth; a BIOS wait that begins in the frame of the last picture still
// shows what was drawn since.
void TerminalDisplay::Waiting(Machine& machine) { Present(machine, false); }

void TerminalDisplay::NeedKey(Machine& machine) {
  Present(machine, false);
  if (input_.PushWaiting(machine)) return;
  for (;;) {
    if (closed_) {
      RequestStop();  // the terminal is gone: the run ends at once
      return;
    }
    std::string bytes;
    switch (tty_.Read(bytes, input_.HeldWaitMs())) {
      case TerminalTty::Event::Input:
        if (input_.Take(machine, bytes)) return;
        break;
      case TerminalTty::Event::Timeout:
        if (input_.ExpireHeld(machine)) return;
        break;
      case TerminalTty::Event::Signal:
        // A break is taken by the machine once we return; a resize redraws.
        Present(machine, false);
        return;
      case TerminalTty::Event::Closed:
        closed_ = true;
        break;
      case TerminalTty::Event::Writable:  // not asked for
        break;
    }
  }
}

void TerminalDisplay::PollKeys(Machine& machine) {
  // The terminal is read again once the keys taken from it are all in.
  if (input_.waiting()) {
    input_.PushWaiting(machine);
    return;
  }
  std::string bytes;
  TerminalTty::Event event = tty_.Read(bytes, 0);
  if (event == TerminalTty::Event::Input) input_.Take(machine, bytes);
  if (event == TerminalTty::Event::Closed) {
    closed_ = true;
    RequestStop();  // the terminal is gone: the run ends at once
  }
  input_.ExpireHeld(machine);
}

void TerminalDisplay::Beep(Machine&) {
  if (bell_.Due()) Send("\a");
}

void TerminalDisplay::Finish(Machine& machine, int exitCode, const std::string& report) {
  out_.clear();
  CheckSize();
  // A failed run leaves its last picture standing, where it fits.
  if (exitCode != 0 && fits_) {
    ComposePicture(machine, presenter_.depth(), picture_);
    presenter_.Present(picture_, out_);
    presenter_.Release(picture_.cursorRow, picture_.cursorColumn, out_);
  } else {
    out_ = std::string(TerminalTty::ClearAll) + "\x1b[?25h";
  }
  AppendPlainText(report, out_);
  Send(out_);
  tty_.Restore();
}
