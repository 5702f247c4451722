#include "platform/host/frontends/terminal/terminal_presenter.h"

#include <cstdlib>

namespace {

constexpr int LastRow = PictureRows - 1;
// Bytes a scroll costs beside the rows it brings in: the region, a cursor
// move and the line insertion or deletion.
constexpr int ScrollOverhead = 16;

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

void AppendCsi(int n, char final, std::string& out) {
  out += "\x1b[";
  if (n != 1) AppendNumber(n, out);
  out.push_back(final);
}

}  // namespace

TerminalPresenter::TerminalPresenter(ColourDepth depth, bool backgroundErase)
    : depth_(depth), backgroundErase_(backgroundErase) {}

void TerminalPresenter::Reset(std::string& out) {
  // Modes another program may have left behind that would garble ours: the
  // line-drawing character set, insertion, cursor places relative to a
  // region. Default colours for the clear, so that a terminal larger than
  // the picture keeps its own colours around it.
  out += "\x1b(B\x1b[4l\x1b[?6l\x1b[0m\x1b[r\x1b[?25l\x1b[H\x1b[2J";
  // The alternate set made ready for the glyphs that use it, the normal one in force.
  out += glyphs_->start();
  out += glyphs_->normalSet();
  for (auto& row : shadow_) {
    for (TerminalCell& cell : row) cell = TerminalCell{};
  }
  cursorKnown_ = true;
  row_ = column_ = 0;
  fgKnown_ = bgKnown_ = false;
  regionSet_ = false;
  cursorVisible_ = 0;
  valid_ = true;
}

void TerminalPresenter::Present(const TerminalPicture& picture, std::string& out) {
  if (!valid_) Reset(out);
  Scroll scroll = FindScroll(picture);
  if (scroll.shift != 0) ApplyScroll(picture, scroll, out);
  for (int r = 0; r < PictureRows; ++r) DrawRow(picture, r, out);
  if (picture.cursorShown) {
    MoveTo(picture.cursorRow, picture.cursorColumn, out);
    if (cursorVisible_ != 1) out += "\x1b[?25h";
    cursorVisible_ = 1;
  } else {
    if (cursorVisible_ != 0) out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  glyphs_->Compact(out);
}

void TerminalPresenter::Release(int cursorRow, int cursorColumn, std::string& out) {
  out += "\x1b[0m";
  fgKnown_ = bgKnown_ = false;
  if (regionSet_) {
    out += "\x1b[r";
    regionSet_ = false;
    cursorKnown_ = false;
  }
  MoveTo(cursorRow, cursorColumn, out);
  out += "\x1b[?25h";
  cursorVisible_ = 1;
}

int TerminalPresenter::RowCost(const TerminalCell* wanted, const TerminalCell* shown) const {
  int cost = 0;
  for (int c = 0; c < PictureColumns; ++c) cost += !(wanted[c] == shown[c]);
  return cost;
}

// The one block move that saves the most: for each shift, the longest run
// of rows that the terminal already shows that many rows away, weighed
// against redrawing those rows in place.
TerminalPresenter::Scroll TerminalPresenter::FindScroll(const TerminalPicture& picture) const {
  Scroll best;
  int changed = 0;
  int inPlace[PictureRows];
  for (int r = 0; r < PictureRows; ++r) {
    inPlace[r] = RowCost(picture.cells[r], shadow_[r]);
    changed += inPlace[r] != 0;
  }
  if (changed < 2) return best;
  int bestSaving = 0;
  for (int shift = -LastRow; shift <= LastRow; ++shift) {
    if (shift == 0) continue;
    int r = shift > 0 ? 0 : -shift;
    int end = shift > 0 ? PictureRows - shift : PictureRows;  // rows r with r + shift in range
    while (r < end) {
      if (RowCost(picture.cells[r], shadow_[r + shift]) != 0) {
        ++r;
        continue;
      }
      int first = r;
      while (r < end && RowCost(picture.cells[r], shadow_[r + shift]) == 0) ++r;
      int last = r - 1;
      // The region holds the run and the rows that the move brings in.
      int top = shift > 0 ? first : first + shift;
      int bottom = shift > 0 ? last + shift : last;
      int exposedFirst = shift > 0 ? last + 1 : top;
      int exposedLast = shift > 0 ? bottom : first - 1;
      int before = 0, after = ScrollOverhead;
      for (int k = top; k <= bottom; ++k) before += inPlace[k];
      for (int k = exposedFirst; k <= exposedLast; ++k) {
        if (!backgroundErase_) {
          after += PictureColumns;
          continue;
        }
        TerminalCell blank;
        blank.code = 0x20;
        blank.bg = picture.cells[exposedFirst][PictureColumns - 1].bg;
        for (int c = 0; c < PictureColumns; ++c) after += !(picture.cells[k][c] == blank);
      }
      if (before - after > bestSaving) {
        bestSaving = before - after;
        best.shift = shift;
        best.top = top;
        best.bottom = bottom;
      }
    }
  }
  return best;
}

void TerminalPresenter::ApplyScroll(const TerminalPicture& picture, const Scroll& scroll,
                                    std::string& out) {
  int lines = std::abs(scroll.shift);
  int exposedFirst = scroll.shift > 0 ? scroll.bottom - lines + 1 : scroll.top;
  TerminalCell blank;
  if (backgroundErase_) {
    // The rows brought in are erased in the current background: make it the
    // one they will need.
    blank.code = 0x20;
    blank.bg = picture.cells[exposedFirst][PictureColumns - 1].bg;
    SetPen(blank, out);
  }
  if (!regionSet_ || regionTop_ != scroll.top || regionBottom_ != scroll.bottom) {
    out += "\x1b[";
    AppendNumber(scroll.top + 1, out);
    out += ";";
    AppendNumber(scroll.bottom + 1, out);
    out += "r";
    regionSet_ = true;
    regionTop_ = scroll.top;
    regionBottom_ = scroll.bottom;
    cursorKnown_ = true;  // setting the region homes the cursor
    row_ = column_ = 0;
  }
  // Deleting lines at the region's top moves the rows below it up; inserting
  // there moves them down.
  MoveTo(scroll.top, 0, out);
  AppendCsi(lines, scroll.shift > 0 ? 'M' : 'L', out);
  if (scroll.shift > 0) {
    for (int r = scroll.top; r + lines <= scroll.bottom; ++r) {
      for (int c = 0; c < PictureColumns; ++c) shadow_[r][c] = shadow_[r + lines][c];
    }
  } else {
    for (int r = scroll.bottom; r - lines >= scroll.top; --r) {
      for (int c = 0; c < PictureColumns; ++c) shadow_[r][c] = shadow_[r - lines][c];
    }
  }
  for (int r = exposedFirst; r < exposedFirst + lines; ++r) {
    for (int c = 0; c < PictureColumns; ++c) shadow_[r][c] = blank;
  }
}

void TerminalPresenter::DrawRow(const TerminalPicture& picture, int row, std::string& out) {
  const TerminalCell* wanted = picture.cells[row];
  TerminalCell* shown = shadow_[row];
  int c = 0;
  while (c < PictureColumns) {
    if (wanted[c] == shown[c]) {
      ++c;
      continue;
    }
    if (backgroundErase_ && wanted[c].blank()) {
      // A run of blanks in one background: erased at once when that is shorter.
      int end = c, differing = 0;
      while (end < PictureColumns && wanted[end] == wanted[c])
        differing += !(shown[end++] == wanted[c]);
      int count = end - c;
      int eraseCost = 3 + (count >= 10) + (count >= 2);
      if (differing > eraseCost) {
        MoveTo(row, c, out);
        SetPen(wanted[c], out);
        AppendCsi(count, 'X', out);
        for (int k = c; k < end; ++k) shown[k] = wanted[k];
        c = end;
        continue;
      }
    }
    MoveTo(row, c, out);
    SetPen(wanted[c], out);
    out += glyphs_->Bytes(wanted[c].code);
    shown[c] = wanted[c];
    // Past the last column the cursor waits to wrap: its place is unclear.
    if (++column_ == PictureColumns) cursorKnown_ = false;
    ++c;
  }
}

bool TerminalPresenter::Writable(const TerminalCell& cell) const {
  if (cell.code == 0 || !bgKnown_ || cell.bg != bg_) return false;
  return cell.blank() || (fgKnown_ && cell.fg == fg_);
}

void TerminalPresenter::MoveTo(int row, int column, std::string& out) {
  if (cursorKnown_ && row_ == row && column_ == column) return;
  std::string best = "\x1b[";
  if (row != 0 || column != 0) AppendNumber(row + 1, best);
  if (column != 0) {
    best += ";";
    AppendNumber(column + 1, best);
  }
  best += "H";
  if (cursorKnown_) {
    auto consider = [&best](const std::string& candidate) {
      if (candidate.size() < best.size()) best = candidate;
    };
    std::string s;
    if (row == row_) {
      if (column > column_) {
        s.clear();
        AppendCsi(column - column_, 'C', s);
        consider(s);
        // Writing again what the gap already shows, where the pen fits it.
        s.clear();
        bool fits = true;
        for (int c = column_; c < column && fits; ++c) {
          fits = Writable(shadow_[row][c]);
          if (fits) s += glyphs_->Bytes(shadow_[row][c].code);
        }
        if (fits) consider(s);
      } else {
        s = "\r";
        if (column > 0) AppendCsi(column, 'C', s);
        consider(s);
        s.clear();
        AppendCsi(column_ - column, 'D', s);
        consider(s);
      }
      s.clear();
      AppendCsi(column + 1, 'G', s);
      consider(s);
    } else {
      // A line feed moves down without scrolling anywhere but on the region's
      // last row or the screen's.
      bool lineFeedSafe =
          row == row_ + 1 && row_ < LastRow && !(regionSet_ && row_ == regionBottom_);
      if (lineFeedSafe && column == 0) consider("\r\n");
      if (lineFeedSafe && column == column_) consider("\n");
      if (column == column_) {
        s.clear();
        if (row > row_) {
          AppendCsi(row - row_, 'B', s);
        } else {
          AppendCsi(row_ - row, 'A', s);
        }
        consider(s);
      }
    }
  }
  out += best;
  cursorKnown_ = true;
  row_ = row;
  column_ = column;
}

void TerminalPresenter::AppendColour(bool background, uint32_t colour, std::string& out) const {
  out += background ? "48;" : "38;";
  if (depth_ == ColourDepth::TrueColour) {
    out += "2;";
    AppendNumber((int)(colour >> 16 & 0xFF), out);
    out += ";";
    AppendNumber((int)(colour >> 8 & 0xFF), out);
    out += ";";
    AppendNumber((int)(colour & 0xFF), out);
  } else {
    out += "5;";
    AppendNumber((int)colour, out);
  }
}

void TerminalPresenter::SetPen(const TerminalCell& cell, std::string& out) {
  bool needFg = !cell.blank() && !(fgKnown_ && fg_ == cell.fg);
  bool needBg = !(bgKnown_ && bg_ == cell.bg);
  if (!needFg && !needBg) return;
  out += "\x1b[";
  if (needFg) AppendColour(false, cell.fg, out);
  if (needFg && needBg) out += ";";
  if (needBg) AppendColour(true, cell.bg, out);
  out += "m";
  if (needFg) {
    fgKnown_ = true;
    fg_ = cell.fg;
  }
  if (needBg) {
    bgKnown_ = true;
    bg_ = cell.bg;
  }
}
