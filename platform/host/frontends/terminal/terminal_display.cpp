#include "platform/host/frontends/terminal/terminal_display.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_picture.h"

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

bool TerminalDisplay::Start(std::string&) {
  presenter_ = std::make_unique<TerminalPresenter>(ColourDepthFromEnvironment(),
                                                   TerminalAbilitiesFor(caps()));
  glyphs_ = GlyphEncoding::ForLocale(caps());
  presenter_->UseGlyphs(glyphs_);
  return true;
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
  fits_ = columns >= PictureColumns && rows >= PictureRows;
  presenter_->Resize(columns, rows);
  presented_ = false;
  if (!fits_) {
    std::string message = std::string(TerminalTty::ClearAll) + "\x1b[?25l" +
                          "Make the terminal at least 80x25 to see the viewer (it is now " +
                          std::to_string(columns) + "x" + std::to_string(rows) + ").";
    Send(message);
  }
}

void TerminalDisplay::Present(Machine& machine) {
  CheckSize();
  if (closed() || !fits_) return;
  if (presented_ && machine.changes() == presentedChanges_) return;
  ComposePicture(machine, presenter_->depth(), picture_);
  out_.clear();
  presenter_->Present(picture_, out_);
  Send(out_);
  presented_ = true;
  presentedChanges_ = machine.changes();
}

void TerminalDisplay::Finish(Machine& machine, int exitCode, std::string& out) {
  CheckSize();
  // A failed run leaves its last picture standing, where it fits.
  if (exitCode != 0 && fits_) {
    ComposePicture(machine, presenter_->depth(), picture_);
    presenter_->Present(picture_, out);
    presenter_->Release(picture_.cursorRow, picture_.cursorColumn, out);
  } else {
    out = std::string(TerminalTty::ClearAll) + "\x1b[?25h";
  }
}
