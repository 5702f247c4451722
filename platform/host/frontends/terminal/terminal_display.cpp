#include "platform/host/frontends/terminal/terminal_display.h"

#include <cstdlib>

#include "platform/host/finding/links.h"
#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_screen.h"

TerminalAbilities TerminalAbilitiesFor(const TerminalCaps& caps) {
  TerminalAbilities abilities;
  bool inTmux = std::getenv("TMUX") != nullptr, inScreen = std::getenv("STY") != nullptr;
  // Background erase as the entry says. tmux erases in the current colours
  // whatever TERM inside it claims; GNU screen, as it is set up by default,
  // in the default colours, unless its own entry says otherwise
  // (screen.*-bce). Where both are around (TMUX and STY set), which is the
  // inner one is unknown: the safe way, screen's, holds.
  bool screenEntry = caps.term.compare(0, 6, "screen") == 0;
  abilities.backgroundErase =
      inScreen ? caps.backgroundErase && screenEntry : inTmux || caps.backgroundErase;
  // REP waits for the terminal to show that it does it (RepeatProbe).
  abilities.repeat = abilities.repeatOnlyAscii = false;
  // tmux and GNU screen defer the wrap after the last column, as xterm does.
  abilities.lastColumnKeepsRow = caps.lastColumnKeepsRow || inTmux || inScreen;
  return abilities;
}

namespace {

// text in lines of at most columns, broken at spaces (a word longer than
// a line is cut), each line from column 1: the terminal's own wrap would
// break words.
std::string WrappedAt(const std::string& text, int columns) {
  const size_t width = columns > 0 ? (size_t)columns : 1;
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\r\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > width) {
      out += line.substr(0, width) + "\r\n";
      line.erase(0, width);
    }
  }
  return out + line;
}

}  // namespace

bool TerminalDisplay::Start(std::string&) {
  presenter_ = std::make_unique<TerminalPresenter>(
      ColourDepthFromEnvironment(), TerminalAbilitiesFor(caps()), TerminalCodes(caps()));
  glyphs_ = GlyphEncoding::ForLocale(caps());
  presenter_->UseGlyphs(glyphs_);
  links_ = TerminalShowsLinks(linkChoice_);
  // Asked where the entry has REP, on a row the first page draws over.
  const TerminalCodes codes(caps());
  constexpr uint8_t DoubleLine = 0xCD;
  if (codes.repeats()) {
    Send(probe_.Ask(codes, glyphs_.utf8() ? glyphs_.Bytes(DoubleLine) : std::string()));
  }
  return true;
}

void TerminalDisplay::CursorReported(const CursorReport& report) {
  if (probe_.Take(report)) presenter_->UseRepeat(probe_.repeat(), probe_.onlyAscii());
}

void MarkLinks(TerminalScreen& picture) {
  picture.links.clear();
  uint8_t codes[PictureColumns];
  for (auto& row : picture.cells) {
    for (int c = 0; c < PictureColumns; ++c) {
      row[c].link = 0;
      codes[c] = row[c].code;
    }
    for (const Link& link : FindLinks(codes, PictureColumns)) {
      picture.links.push_back(link.url);
      for (int c = link.first; c < link.first + link.length && c < PictureColumns; ++c) {
        row[c].link = (uint16_t)picture.links.size();
      }
    }
  }
}

void TerminalDisplay::CheckSize() {
  bool resized = TakeResize();
  if (sizeKnown_ && !resized) return;
  sizeKnown_ = true;
  int columns = 0, rows = 0;
  // A terminal that gives no size is taken to be large enough.
  if (!tty_.Size(columns, rows)) {
    columns = PictureColumns;
    rows = PictureRows;
  }
  fits_ = columns >= PictureColumns && rows >= FewestTerminalRows;
  presenter_->Resize(columns, rows);
  presented_ = false;
  if (!fits_) {
    std::string message = "Make the terminal at least 80x24 to see the viewer (it is now " +
                          std::to_string(columns) + "x" + std::to_string(rows) + ").";
    Send(std::string(TerminalTty::ClearAll) + TerminalTty::HideCursor +
         WrappedAt(message, columns));
  }
}

void TerminalDisplay::Present(Machine& machine, KeyPath&) {
  CheckSize();
  if (closed() || !fits_) return;
  bool findChanged = find_.TakeChange();
  if (presented_ && !findChanged && machine.changes() == presentedChanges_) return;
  ComposeScreen(machine, presenter_->depth(), picture_);
  if (links_) MarkLinks(picture_);
  if (presenter_->shownRows() < PictureRows && RowHasInk(picture_, PictureRows - 1)) {
    unshownRowInked_ = true;
  }
  ShowFind();
  out_.clear();
  presenter_->Present(picture_, out_);
  Send(out_);
  presented_ = true;
  presentedChanges_ = machine.changes();
}

// The match in black on yellow, the prompt in black on light grey.
void TerminalDisplay::ShowFind() {
  constexpr uint8_t Black[3] = {0, 0, 0}, Yellow[3] = {63, 63, 21}, Grey[3] = {42, 42, 42};
  const ColourDepth depth = presenter_->depth();
  PageFind::Match match;
  if (find_.MatchShown(match) && match.row >= 0 && match.row < PictureRows) {
    for (int c = match.column; c < match.column + match.length && c < PictureColumns; ++c) {
      TerminalCell& cell = picture_.cells[match.row][c];
      cell.fg = TerminalColour(Black, depth);
      cell.bg = TerminalColour(Yellow, depth);
    }
  }
  picture_.promptShown = find_.promptOpen();
  if (!picture_.promptShown) return;
  const std::string line = find_.promptLine();
  for (int c = 0; c < PictureColumns; ++c) {
    uint8_t code = c < (int)line.size() ? (uint8_t)line[(size_t)c] : 0x20;
    TerminalCell& cell = picture_.prompt[c];
    cell = TerminalCell();
    cell.bg = TerminalColour(Grey, depth);
    cell.code = GlyphBlank(code) ? 0x20 : code;
    if (!cell.blank()) cell.fg = TerminalColour(Black, depth);
  }
}

void TerminalDisplay::Finish(Machine& machine, int exitCode, std::string& out) {
  CheckSize();
  // A failed run leaves its last picture standing, where it fits.
  if (exitCode != 0 && fits_) {
    ComposeScreen(machine, presenter_->depth(), picture_);
    if (links_) MarkLinks(picture_);
    presenter_->Present(picture_, out);
    presenter_->Release(picture_.cursorRow, picture_.cursorColumn, out);
  } else {
    out = std::string(TerminalTty::ClearAll) + TerminalTty::ShowCursor;
  }
}

std::string TerminalDisplay::NoteAfterRun() const {
  if (!unshownRowInked_) return "";
  return "row 25 of the screen held text that this terminal of 24 rows did not show; a "
         "terminal of 25 rows shows it";
}
