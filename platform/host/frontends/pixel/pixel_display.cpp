/*
 * Shows the machine's screen as a picture of dots and turns keys, wheel and pointer into program
 * keys, finds, text selections and followed links. Present and WaitForKeys take the display's
 * events first and draw afterwards, so a picture reflects the input before it. Selection, hovered
 * link, find and prompt are kept as plain state, which UpdateMarks translates into marks for the
 * raster. The machine is known only between Begin and End, so code that can run outside a run
 * checks machine_.
 */
#include "platform/host/frontends/pixel/pixel_display.h"

#include "platform/host/keys/pc_keys.h"
#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/picture/window_layout.h"

namespace {

constexpr uint8_t PromptAttribute = 0x70;  // black on light grey
constexpr uint16_t ShiftF3 = PcKey::ScanOnly(0x56);

uint8_t Low(uint16_t code) { return (uint8_t)code; }

}  // namespace

void PixelDisplay::Begin(Machine& machine, KeyPath&) {
  machine_ = &machine;
  pressed_ = selecting_ = false;
  hovered_ = {};
  hoveredRow_ = -1;
  prompt_.Close();
  // Forget drops the match but keeps the word, so n can still look for it in the next run.
  find_.Forget();
  UpdateMarks();
}

void PixelDisplay::End(Machine&, const RunEnding&) { machine_ = nullptr; }

std::string PixelDisplay::TakeNextFile() {
  std::string next;
  // Swapping empties nextFile_, so a path is handed out once and a second call returns an empty
  // string.
  next.swap(nextFile_);
  return next;
}

void PixelDisplay::Draw(Machine& machine, BlinkPhase phase) {
  // The program may have moved the page since the last event, which decides whether the found word
  // is still marked.
  UpdateMarks();
  if (raster_.Draw(machine, phase)) {
    drawn_ = true;
    stale_ = false;
    PutDots(true);
  } else if (stale_) {
    stale_ = false;
    PutDots(false);
  }
}

void PixelDisplay::Present(Machine& machine, KeyPath& keys) {
  TakeEvents(keys, 0);
  if (presented_.Due(machine) || stale_) Draw(machine, BlinkPhaseAt(machine.frame()));
}

// Whether the blink phases change the picture: drawn in both, once for
// each change of the screen.
bool PixelDisplay::Blinks(Machine& machine) {
  if (machine.changes() != blinkCheckedChanges_) {
    blinkCheckedChanges_ = machine.changes();
    // The second draw reports whether it differs from the first, which is the answer wanted. A
    // separate raster is used so that the one being shown is not disturbed.
    probe_.Draw(machine, SteadyPhase);
    blinks_ = probe_.Draw(machine, {false, false});
  }
  return blinks_;
}

void PixelDisplay::WaitForKeys(Machine& machine, KeyPath& keys) {
  TakeEvents(keys, 0);
  // Sleeping here would hold up keys or an end that the machine can take as soon as this returns.
  if (keys.ending() || keys.waiting()) return;
  Draw(machine, BlinkPhaseAt(machine.frame()));
  BeforeSleep(machine, keys);
  // Sleep until an event, or the next change of the cursor's blink phase
  // where the screen shows one.
  Clock& clock = machine.clock();
  int waitMs = Blinks(machine) ? MsToNextCursorPhase(clock) : UntilAnEvent;
  int longest = LongestWaitMs();
  // UntilAnEvent is a marker and not a length, so it is tested apart from the comparison. With no
  // blinking and a longest wait of 50, the wait becomes 50.
  if (longest != UntilAnEvent && (waitMs == UntilAnEvent || waitMs > longest)) waitMs = longest;
  TakeEvents(keys, waitMs);
  clock.NowNs();
  Draw(machine, BlinkPhaseAt(machine.frame()));
}

void PixelDisplay::Wheel(KeyPath& keys, float notches) {
  // Each notch goes the way typed keys go: Up away from the user, Down toward.
  int whole = wheel_.Take(notches);
  // Sent through Key and not straight to the queue, so a notch also drops the selection, and goes
  // to the prompt while that is open.
  for (; whole > 0; --whole) Key(keys, PcKey::Up);
  for (; whole < 0; ++whole) Key(keys, PcKey::Down);
}

// The find's keys: '/' opens the prompt and n, N, F3 and Shift+F3 go to
// the next match and back, where the program takes none of them.
void PixelDisplay::Key(KeyPath& keys, uint16_t code, bool shift) {
  if (lines_ && machine_) {
    // The open prompt is asked first, so that '/', 'n' and 'N' can be typed as part of a word.
    if (prompt_.open()) {
      PromptKey(keys, code);
      return;
    }
    if (Low(code) == '/') {
      prompt_.Open();
      UpdateMarks();
      return;
    }
    bool next = Low(code) == 'n' || (code == PcKey::Function(3) && !shift);
    bool back = Low(code) == 'N' || code == ShiftF3 || (code == PcKey::Function(3) && shift);
    // Before any word has been looked for, these keys go to the program. Afterwards they are kept
    // from it even when no match is found.
    if (!find_.word().empty() && (next || back)) {
      PageFind::Match match = find_.Next(*lines_, next);
      if (match.found) Show(keys, match);
      return;
    }
  }
  // A key for the program moves the page: what was selected goes.
  selecting_ = false;
  keys.Type(code);
}

void PixelDisplay::PromptKey(KeyPath& keys, uint16_t code) {
  if (code == PcKey::Esc) {
    prompt_.Close();
  } else if (code == PcKey::Enter) {
    PageFind::Match match = prompt_.Submit(find_, *lines_);
    if (match.found) Show(keys, match);
  } else if (code == PcKey::Backspace) {
    prompt_.Erase();
  } else if (Low(code) >= 0x20 && Low(code) < 0x7F) {
    // Only printable ASCII reaches the word; any other key leaves the prompt as it is.
    prompt_.Type(Low(code));
  }
  UpdateMarks();
}

void PixelDisplay::Show(KeyPath& keys, const PageFind::Match& match) {
  selecting_ = false;
  // Typed past Key, which would clear nothing more here but could take them for the prompt or the
  // find.
  for (uint16_t key : match.keys) keys.Type(key);
  UpdateMarks();
}

int PixelDisplay::Rows() const {
  int height = machine_ ? machine_->cellHeight() : 16;
  if (height < 1) height = 1;
  // Rounded up, so that a last row only partly inside the picture still counts.
  return (PictureHeight + height - 1) / height;
}

bool PixelDisplay::CellAt(int x, int y, int width, int height, int& row, int& column) const {
  WindowLayout layout = LayoutFor(width, height);
  const Area& p = layout.picture;
  if (p.width <= 0 || p.height <= 0) return false;
  if (x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height) {
    // While the button is held, a point outside the picture is moved to its nearest edge, so a
    // drag can run past the border and still select up to it.
    if (!pressed_) return false;
    x = x < p.x ? p.x : x >= p.x + p.width ? p.x + p.width - 1 : x;
    y = y < p.y ? p.y : y >= p.y + p.height ? p.y + p.height - 1 : y;
  }
  // Multiplying before dividing keeps the precision, and the 64-bit product cannot overflow. As x
  // lies inside the picture, dotX stays below PictureWidth.
  int dotX = (int)((int64_t)(x - p.x) * PictureWidth / p.width);
  int line = (int)((int64_t)(y - p.y) * PictureHeight / p.height);
  int cell = machine_ ? machine_->cellHeight() : 16;
  if (cell < 1) cell = 1;
  column = dotX / CellWidth;
  row = line / cell;
  return true;
}

bool PixelDisplay::Blank(int row, int column) const {
  return GlyphBlank((uint8_t)machine_->shownCell(row, column));
}

// Puts the two ends in reading order, both inclusive: an anchor at row 5, column 10 and a pointer
// at row 3, column 40 give 3,40 to 5,10. Three clicks then widen this to whole rows, two clicks to
// the nearest blanks on either side.
void PixelDisplay::Bounds(Cell& first, Cell& last) const {
  first = anchor_;
  last = point_;
  if (last.row < first.row || (last.row == first.row && last.column < first.column)) {
    first = point_;
    last = anchor_;
  }
  if (clicks_ >= 3) {
    first.column = 0;
    last.column = ScreenColumns - 1;
  } else if (clicks_ == 2 && machine_) {
    while (first.column > 0 && !Blank(first.row, first.column - 1)) --first.column;
    while (last.column < ScreenColumns - 1 && !Blank(last.row, last.column + 1)) ++last.column;
  }
}

void PixelDisplay::Press(int row, int column, int clicks) {
  pressed_ = true;
  dragged_ = false;
  clicks_ = clicks < 1 ? 1 : clicks;
  anchor_ = point_ = {row, column};
  // A single click selects nothing until the pointer moves.
  selecting_ = clicks_ > 1;
  UpdateMarks();
}

void PixelDisplay::Drag(int row, int column) {
  if (!pressed_) {
    Hover(row, column);
    return;
  }
  // Movement within one cell does not count as a drag, so a slightly shaky click can still follow
  // a link.
  if (row == point_.row && column == point_.column) return;
  point_ = {row, column};
  dragged_ = selecting_ = true;
  UpdateMarks();
}

void PixelDisplay::Release(int row, int column) {
  if (!pressed_) return;
  pressed_ = false;
  // A plain click follows a link and copies nothing; Hover first moves hovered_ to the cell where
  // the button came up.
  if (!dragged_ && clicks_ == 1) {
    Hover(row, column);
    if (hovered_.length > 0) OpenLink(hovered_.url);
    return;
  }
  std::string text = SelectedText();
  if (!text.empty()) CopyText(text, true);
}

void PixelDisplay::Hover(int row, int column) {
  Link link;
  int linkRow = -1;
  // An open prompt covers the last row, so links in the program's text beneath it are not offered.
  if (machine_ && row >= 0 && row < Rows() && !(prompt_.open() && row == Rows() - 1)) {
    uint8_t cells[ScreenColumns];
    for (int c = 0; c < ScreenColumns; ++c) cells[c] = (uint8_t)machine_->shownCell(row, c);
    std::vector<Link> links = FindLinks(cells, ScreenColumns);
    if (const Link* over = LinkAt(links, column)) {
      link = *over;
      linkRow = row;
    }
  }
  bool was = hovered_.length > 0;
  if (linkRow == hoveredRow_ && link.first == hovered_.first && link.length == hovered_.length) {
    return;
  }
  hovered_ = link;
  hoveredRow_ = linkRow;
  // Called only on entering or leaving links; going from one link straight to another changes just
  // the marks.
  if (was != (link.length > 0)) PointAtLink(link.length > 0);
  UpdateMarks();
}

std::string PixelDisplay::SelectedText() const {
  if (!selecting_ || !machine_) return "";
  Cell first, last;
  Bounds(first, last);
  std::string text;
  int rows = Rows();
  for (int row = first.row; row <= last.row && row < rows; ++row) {
    if (row < 0) continue;
    int from = row == first.row ? first.column : 0;
    int to = row == last.row ? last.column : ScreenColumns - 1;
    std::string line;
    // Counted in bytes of line, not in cells, because a glyph may take several bytes in UTF-8.
    size_t kept = 0;  // without the trailing blanks
    for (int column = from < 0 ? 0 : from; column <= to && column < ScreenColumns; ++column) {
      uint8_t code = (uint8_t)machine_->shownCell(row, column);
      line += GlyphBlank(code) ? std::string(" ") : GlyphUtf8(code);
      if (!GlyphBlank(code)) kept = line.size();
    }
    line.resize(kept);
    // The break goes before each row but the first, so a blank row inside the selection stays as
    // an empty line and the text gets no break at its end.
    if (row != first.row) text += '\n';
    text += line;
  }
  return text;
}

void PixelDisplay::Copy() {
  std::string text = SelectedText();
  if (!text.empty()) CopyText(text, false);
}

void PixelDisplay::OpenFile(KeyPath& keys) {
  std::string path = AskForFile();
  // An empty path leaves the present run going.
  if (!path.empty()) Replace(keys, path);
}

void PixelDisplay::Replace(KeyPath& keys, const std::string& path) {
  nextFile_ = path;
  keys.End(ReplacedExitCode);
}

void PixelDisplay::UpdateMarks() {
  // The list is built anew from the state each time, so clearing a state is enough to remove its
  // mark.
  std::vector<MarkedCells> marks;
  if (selecting_ && machine_) {
    Cell first, last;
    Bounds(first, last);
    for (int row = first.row; row <= last.row; ++row) {
      int from = row == first.row ? first.column : 0;
      int to = row == last.row ? last.column : ScreenColumns - 1;
      // Both ends are inclusive, hence the added one: columns 5 to 9 are 5 cells.
      marks.push_back({row, from, to - from + 1, CellMark::Selected});
    }
  }
  if (lines_ && machine_ && find_.Shown(*lines_)) {
    PageFind::Match match = find_.shown();
    marks.push_back({match.row, match.column, match.length, CellMark::Found});
  }
  if (hovered_.length > 0) {
    marks.push_back({hoveredRow_, hovered_.first, hovered_.length, CellMark::Link});
  }
  raster_.SetMarks(std::move(marks));
  if (prompt_.open()) {
    // The prompt is laid over the bottom row by the raster; the program's own screen is not
    // written to.
    raster_.SetHostRow(Rows() - 1, prompt_.Line(), PromptAttribute);
  } else {
    raster_.SetHostRow(-1, "", 0);
  }
}
