#include "platform/host/frontends/terminal/terminal_presenter.h"

#include <cstdlib>

#include "platform/host/frontends/terminal/terminal_links.h"

namespace {

// Bytes a scroll costs beside the rows it brings in: setting the region,
// and the cursor move and line feed or line operation.
constexpr int RegionCost = 8;
constexpr int ScrollCost = 4;
// Line feeds or reverse indexes sent one by one rather than a line operation.
constexpr int MaxSingleScrolls = 4;
// Line feeds sent one by one rather than a cursor move down.
constexpr int MaxLineFeeds = 3;
// The cells at the start of the picture's rows that tell which shifts are
// worth weighing.
constexpr int PrefixCells = 8;
// Background colours told apart when counting the blanks of rows.
constexpr int BlankKinds = 8;
// The links kept numbered; beyond them the numbers start again, and the
// terminal is drawn anew.
constexpr size_t KeptLinks = 4096;

// What a sequence of the codes spells, "" where the terminal has none.
template <typename Code>
std::string Spell(Code code) {
  std::string s;
  return code(s) ? s : std::string();
}

uint64_t RowHash(const TerminalCell* cells, int count) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint32_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (int c = 0; c < count; ++c) {
    mix(cells[c].code);
    mix(cells[c].fg);
    mix(cells[c].bg);
    mix(cells[c].link);
  }
  return h;
}

TerminalCell Blank(uint32_t bg) {
  TerminalCell cell;
  cell.code = 0x20;
  cell.bg = bg;
  return cell;
}

}  // namespace

TerminalPresenter::TerminalPresenter(ColourDepth depth, TerminalAbilities abilities,
                                     TerminalCodes codes)
    : depth_(depth), abilities_(abilities), codes_(std::move(codes)) {
  Resize(PictureColumns, PictureRows);
}

void TerminalPresenter::Resize(int columns, int rows) {
  columns_ = columns > PictureColumns ? columns : PictureColumns;
  rows_ = rows > FewestTerminalRows ? rows : FewestTerminalRows;
  shownRows_ = rows_ < PictureRows ? rows_ : PictureRows;
  top_ = (rows_ - shownRows_) / 2;
  left_ = (columns_ - PictureColumns) / 2;
  pagedTop_ = top_ + PagedFirstRow;
  pagedBottom_ = top_ + (PagedLastRow < shownRows_ - 1 ? PagedLastRow : shownRows_ - 1);
  shadow_.assign((size_t)columns_ * rows_, TerminalCell{});
  frame_.assign((size_t)columns_ * rows_, TerminalCell{});
  frameHashes_.assign(rows_, 0);
  shadowHashes_.assign(rows_, 0);
  framePrefixes_.assign(rows_, 0);
  shadowPrefixes_.assign(rows_, 0);
  rowBlanks_.assign(rows_, RowBlanks{});
  valid_ = false;
}

void TerminalPresenter::Reset(std::string& out) {
  // Modes another program may have left behind that would garble ours: the
  // line-drawing character set, insertion, cursor places relative to a
  // region.
  out += "\x1b(B\x1b[4l\x1b[?6l\x1b[0m";
  // The region the pages scroll in, set at once so that paging needs no
  // bytes to set it; whatever region the terminal had is gone.
  regionSet_ = false;
  if (codes().regions()) {
    regionTop_ = pagedTop_;
    regionBottom_ = pagedBottom_;
    codes().Region(regionTop_, regionBottom_, rows_, out);
    regionSet_ = regionTop_ != 0 || regionBottom_ != rows_ - 1;
  }
  out += "\x1b[?25l";
  codes().MoveTo(0, 0, out);
  // The alternate set made ready for the glyphs that use it, the normal one in force.
  out += glyphs_->start();
  out += glyphs_->normalSet();
  cursorKnown_ = true;
  row_ = column_ = 0;
  fgKnown_ = bgKnown_ = false;
  cursorVisible_ = 0;
  valid_ = true;
  // Cleared in the border's colour, the border needs no more bytes; a
  // terminal that erases in its default colours shows unknown cells.
  TerminalCell erased;
  if (abilities_.backgroundErase) {
    erased = Blank(border_);
    SetPen(erased, out);
  }
  out += "\x1b[2J";
  shadow_.assign(shadow_.size(), erased);
  shadowHashes_.assign(rows_, RowHash(ShadowRow(0), columns_));
  shadowPrefixes_.assign(rows_, RowHash(ShadowRow(0) + left_, PrefixCells));
}

uint16_t TerminalPresenter::LinkId(const std::string& url) {
  auto known = linkIds_.find(url);
  if (known != linkIds_.end()) return known->second;
  std::string probe;
  if (!AppendLinkStart(url, probe)) return 0;
  linkUrls_.push_back(url);
  return linkIds_[url] = (uint16_t)linkUrls_.size();
}

void TerminalPresenter::Compose(const TerminalScreen& picture) {
  border_ = picture.border;
  if (linkUrls_.size() + picture.links.size() > KeptLinks) {
    linkUrls_.clear();
    linkIds_.clear();
    valid_ = false;
  }
  std::vector<uint16_t> ids(picture.links.size());
  for (size_t k = 0; k < ids.size(); ++k) ids[k] = LinkId(picture.links[k]);
  int promptRow = -1;
  if (picture.promptShown) {
    promptRow = top_ + PictureRows < rows_ ? top_ + PictureRows : top_ + shownRows_ - 1;
  }
  TerminalCell blank = Blank(picture.border);
  for (int r = 0; r < rows_; ++r) {
    TerminalCell* row = &frame_[(size_t)r * columns_];
    int p = r - top_;
    for (int c = 0; c < columns_; ++c) {
      int q = c - left_;
      bool inside = p >= 0 && p < shownRows_ && q >= 0 && q < PictureColumns;
      row[c] = inside ? picture.cells[p][q] : blank;
      if (r == promptRow) row[c] = q >= 0 && q < PictureColumns ? picture.prompt[q] : blank;
      if (row[c].link) row[c].link = row[c].link <= ids.size() ? ids[row[c].link - 1] : 0;
    }
    frameHashes_[r] = RowHash(row, columns_);
    framePrefixes_[r] = RowHash(row + left_, PrefixCells);
    CountBlanks(r);
  }
}

void TerminalPresenter::Present(const TerminalScreen& picture, std::string& out) {
  Compose(picture);
  if (!valid_) Reset(out);
  Scroll scroll = FindScroll();
  if (scroll.shift != 0) {
    ApplyScroll(scroll, out);
    SetPagedRegion(out);
  }
  for (int r = 0; r < rows_; ++r) DrawRow(r, out);
  SetLink(0, out);
  shadowHashes_ = frameHashes_;  // the terminal shows the frame now
  shadowPrefixes_ = framePrefixes_;
  if (picture.cursorShown && picture.cursorRow < shownRows_) {
    MoveTo(top_ + picture.cursorRow, left_ + picture.cursorColumn, out);
    if (cursorVisible_ != 1) out += "\x1b[?25h";
    cursorVisible_ = 1;
  } else {
    if (cursorVisible_ != 0) out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  glyphs_->Compact(out);
}

void TerminalPresenter::Release(int cursorRow, int cursorColumn, std::string& out) {
  SetLink(0, out);
  out += "\x1b[0m";
  fgKnown_ = bgKnown_ = false;
  if (regionSet_) {
    codes().Region(0, rows_ - 1, rows_, out);
    regionSet_ = false;
    cursorKnown_ = true;  // setting the region homes the cursor
    row_ = column_ = 0;
  }
  if (cursorRow >= shownRows_) cursorRow = shownRows_ - 1;
  MoveTo(top_ + cursorRow, left_ + cursorColumn, out);
  out += "\x1b[?25h";
  cursorVisible_ = 1;
}

// About the bytes DrawRow sends to make a row that shows `shown` show
// `wanted`, colours aside: the glyphs of the cells that differ, a move to
// each run of them, runs of one glyph repeated and a blank end erased where
// the terminal can.
int TerminalPresenter::DrawCost(const TerminalCell* wanted, const TerminalCell* shown) const {
  constexpr int RowMove = 3, GapMove = 4, EraseBytes = 3, RepeatBytes = 4;
  int cost = 0, at = -1;  // at: the column after the last cell drawn
  int c = 0;
  while (c < columns_) {
    if (wanted[c] == shown[c]) {
      ++c;
      continue;
    }
    cost += at < 0 ? RowMove : c - at < GapMove ? c - at : GapMove;
    int end = c + 1;
    while (end < columns_ && wanted[end] == wanted[c]) ++end;
    if (abilities_.backgroundErase && wanted[c].blank() && end == columns_) {
      return cost + EraseBytes;
    }
    int glyph = (int)glyphs_->Bytes(wanted[c].code).size();
    int differing = 0;
    for (int k = c; k < end; ++k) differing += !(shown[k] == wanted[k]);
    if (abilities_.repeat && end - c > 1 && glyph + RepeatBytes < differing * glyph) {
      cost += glyph + RepeatBytes;
      c = end;
    } else {
      cost += glyph;
      ++c;
    }
    at = c;
  }
  return cost;
}

// The blank most cells of a row of the frame are, and how many: what the
// row needs least drawing on after an erase.
void TerminalPresenter::CountBlanks(int row) {
  uint32_t colours[BlankKinds];
  int counts[BlankKinds] = {};
  int kinds = 0;
  const TerminalCell* cells = FrameRow(row);
  for (int c = 0; c < columns_; ++c) {
    if (!cells[c].blank()) continue;
    int k = 0;
    while (k < kinds && colours[k] != cells[c].bg) ++k;
    if (k == kinds) {
      if (kinds == BlankKinds) continue;
      colours[kinds++] = cells[c].bg;
    }
    ++counts[k];
  }
  int best = 0;
  for (int k = 1; k < kinds; ++k) {
    if (counts[k] > counts[best]) best = k;
  }
  rowBlanks_[row] = {Blank(kinds ? colours[best] : border_), kinds ? counts[best] : 0};
}

// The look the rows a scroll brings in are erased to: the blank of most of
// their cells.
TerminalCell TerminalPresenter::ExposedBlank(int first, int last) const {
  const TerminalCell* blanks[BlankKinds];
  int counts[BlankKinds] = {};
  int kinds = 0, best = 0;
  for (int r = first; r <= last; ++r) {
    int k = 0;
    while (k < kinds && !(*blanks[k] == rowBlanks_[r].blank)) ++k;
    if (k == kinds) {
      if (kinds == BlankKinds) continue;
      blanks[kinds++] = &rowBlanks_[r].blank;
    }
    counts[k] += rowBlanks_[r].count;
    if (counts[k] > counts[best]) best = k;
  }
  return *blanks[best];
}

// The one block move that saves the most bytes: for each shift that brings
// rows where the frame has them (the same row, or one that begins the
// same), the region whose rows drawn after the move, and those it brings in
// erased, cost the least against drawing them in place.
TerminalPresenter::Scroll TerminalPresenter::FindScroll() {
  Scroll best;
  // Without a region nothing scrolls; down needs a reverse index or lines
  // inserted.
  if (!codes().regions()) return best;
  std::string probe;
  bool down = codes().ReverseIndex(probe) || codes().InsertLines(1, probe);
  const int rows = rows_;
  std::vector<int>& inPlace = costInPlace_;
  std::vector<int>& erased = costErased_;
  inPlace.assign(rows, 0);
  erased.assign(rows, 0);
  int changed = 0;
  for (int r = 0; r < rows; ++r) {
    if (frameHashes_[r] != shadowHashes_[r]) inPlace[r] = DrawCost(FrameRow(r), ShadowRow(r));
    changed += inPlace[r] != 0;
  }
  if (changed < 2) return best;
  // A row brought in shows the blank of its own most cells where erasing
  // takes the pen's colour, else nothing known.
  for (int r = 0; r < rows; ++r) {
    scratch_.assign(columns_, abilities_.backgroundErase ? rowBlanks_[r].blank : TerminalCell{});
    erased[r] = DrawCost(FrameRow(r), scratch_.data());
  }
  std::vector<int>& moved = costMoved_;
  std::vector<int> gainMoved(rows + 1), gainErased(rows + 1);  // prefix sums of the savings
  int bestSaving = 0;
  for (int shift = 1 - rows; shift < rows; ++shift) {
    if (shift == 0 || (shift < 0 && !down)) continue;
    int lines = shift > 0 ? shift : -shift;
    // Only a shift where some rows begin as the terminal shows them that
    // many rows away is worth weighing.
    int alike = 0;
    for (int r = 0; r < rows && alike < 2; ++r) {
      int from = r + shift;
      alike += from >= 0 && from < rows && framePrefixes_[r] == shadowPrefixes_[from];
    }
    if (alike < 2) continue;
    moved.assign(rows, 0);
    gainMoved[0] = gainErased[0] = 0;
    for (int r = 0; r < rows; ++r) {
      int from = r + shift;
      if (from >= 0 && from < rows && frameHashes_[r] != shadowHashes_[from]) {
        moved[r] = DrawCost(FrameRow(r), ShadowRow(from));
      }
      gainMoved[r + 1] = gainMoved[r] + inPlace[r] - moved[r];
      gainErased[r + 1] = gainErased[r] + inPlace[r] - erased[r];
    }
    // Up: rows top..bottom - lines take those below, the last `lines` rows
    // come in; down: the first `lines` rows come in.
    auto saving = [&](int top, int bottom) {
      bool sameRegion = regionSet_ ? regionTop_ == top && regionBottom_ == bottom
                                   : top == 0 && bottom == rows - 1;
      // Another region than the paged one is set back for the next page.
      bool paged = top == pagedTop_ && bottom == pagedBottom_;
      int cost = ScrollCost + (sameRegion ? 0 : RegionCost) + (paged ? 0 : RegionCost);
      if (shift > 0) {
        return gainMoved[bottom - lines + 1] - gainMoved[top] + gainErased[bottom + 1] -
               gainErased[bottom - lines + 1] - cost;
      }
      return gainErased[top + lines] - gainErased[top] + gainMoved[bottom + 1] -
             gainMoved[top + lines] - cost;
    };
    for (int bottom = lines; bottom < rows; ++bottom) {
      for (int top = 0; top + lines <= bottom; ++top) {
        int gained = saving(top, bottom);
        if (gained > bestSaving) {
          bestSaving = gained;
          best.shift = shift;
          best.top = top;
          best.bottom = bottom;
        }
      }
    }
  }
  return best;
}

// A scroll in another region than the paged one sets the paged one back at
// once, before the rows are drawn: the next page then finds it set, and
// drawing starts from the home the setting leaves the cursor at.
void TerminalPresenter::SetPagedRegion(std::string& out) {
  bool pagedWhole = pagedTop_ == 0 && pagedBottom_ == rows_ - 1;
  bool paged = regionSet_ ? regionTop_ == pagedTop_ && regionBottom_ == pagedBottom_ : pagedWhole;
  if (paged || !codes().regions()) return;
  codes().Region(pagedTop_, pagedBottom_, rows_, out);
  regionSet_ = !pagedWhole;
  regionTop_ = pagedTop_;
  regionBottom_ = pagedBottom_;
  cursorKnown_ = true;  // setting the region homes the cursor
  row_ = column_ = 0;
}

void TerminalPresenter::ApplyScroll(const Scroll& scroll, std::string& out) {
  int lines = std::abs(scroll.shift);
  bool up = scroll.shift > 0;
  int exposedFirst = up ? scroll.bottom - lines + 1 : scroll.top;
  TerminalCell blank;  // unknown where the terminal erases in its default colours
  if (abilities_.backgroundErase) {
    // The rows brought in are erased in the current background: make it the
    // one they will need.
    blank = ExposedBlank(exposedFirst, exposedFirst + lines - 1);
    SetPen(blank, out);
  }
  bool wholeScreen = scroll.top == 0 && scroll.bottom == rows_ - 1;
  if (wholeScreen ? regionSet_
                  : !regionSet_ || regionTop_ != scroll.top || regionBottom_ != scroll.bottom) {
    codes().Region(scroll.top, scroll.bottom, rows_, out);
    regionSet_ = !wholeScreen;
    regionTop_ = scroll.top;
    regionBottom_ = scroll.bottom;
    cursorKnown_ = true;  // setting the region homes the cursor
    row_ = column_ = 0;
  }
  // Up: line feeds on the region's last row, or lines deleted at its top.
  // Down: reverse indexes on its first row, or lines inserted there. Both
  // keep to the region and leave the cursor on a row of it.
  // Each way is weighed with the move on to where drawing the rows brought
  // in begins.
  int edge = up ? scroll.bottom : scroll.top;
  int drawColumn = 0;
  while (drawColumn < columns_ && FrameRow(exposedFirst)[drawColumn] == blank) ++drawColumn;
  if (drawColumn == columns_) drawColumn = 0;
  std::string feed = up ? "\n" : Spell([&](std::string& o) { return codes().ReverseIndex(o); });
  // A line feed is sent only from the first column: behind a pipe or a
  // console that turns it into CR LF it may not leave the column alone.
  int singleColumn = cursorKnown_ && !up && column_ < columns_ ? column_ : 0;
  std::string single = MoveSequence(edge, singleColumn);
  std::string singleAtZero = MoveSequence(edge, 0);
  auto onward = [&](int column) {
    return MoveSequence(true, edge, column, exposedFirst, drawColumn).size();
  };
  if (singleAtZero.size() + onward(0) < single.size() + onward(singleColumn)) {
    single = singleAtZero;
    singleColumn = 0;
  }
  for (int n = 0; n < lines; ++n) single += feed;
  std::string lineOperation = Spell([&](std::string& o) {
    return up ? codes().DeleteLines(lines, o) : codes().InsertLines(lines, o);
  });
  std::string block = MoveSequence(scroll.top, 0) + lineOperation;
  size_t blockOnward = MoveSequence(true, scroll.top, 0, exposedFirst, drawColumn).size();
  // One way or the other is there: FindScroll moves no block otherwise.
  bool singles = !feed.empty() && (lineOperation.empty() || (lines <= MaxSingleScrolls &&
                                                             single.size() + onward(singleColumn) <=
                                                                 block.size() + blockOnward));
  if (singles) {
    out += single;
    row_ = edge;
    column_ = singleColumn;
  } else {
    out += block;
    row_ = scroll.top;
    column_ = 0;
  }
  cursorKnown_ = true;
  if (up) {
    for (int r = scroll.top; r + lines <= scroll.bottom; ++r) {
      for (int c = 0; c < columns_; ++c) ShadowRow(r)[c] = ShadowRow(r + lines)[c];
      shadowHashes_[r] = shadowHashes_[r + lines];
      shadowPrefixes_[r] = shadowPrefixes_[r + lines];
    }
  } else {
    for (int r = scroll.bottom; r - lines >= scroll.top; --r) {
      for (int c = 0; c < columns_; ++c) ShadowRow(r)[c] = ShadowRow(r - lines)[c];
      shadowHashes_[r] = shadowHashes_[r - lines];
      shadowPrefixes_[r] = shadowPrefixes_[r - lines];
    }
  }
  for (int r = exposedFirst; r < exposedFirst + lines; ++r) {
    for (int c = 0; c < columns_; ++c) ShadowRow(r)[c] = blank;
    shadowHashes_[r] = RowHash(ShadowRow(r), columns_);
    shadowPrefixes_[r] = RowHash(ShadowRow(r) + left_, PrefixCells);
  }
}

void TerminalPresenter::DrawRow(int row, std::string& out) {
  const TerminalCell* wanted = FrameRow(row);
  TerminalCell* shown = ShadowRow(row);
  int c = 0;
  while (c < columns_) {
    if (wanted[c] == shown[c]) {
      ++c;
      continue;
    }
    // The run of cells that look like this one, and how many of them differ.
    int end = c + 1;
    while (end < columns_ && wanted[end] == wanted[c]) ++end;
    int count = end - c, differing = 0;
    for (int k = c; k < end; ++k) differing += !(shown[k] == wanted[c]);
    const std::string& glyph = glyphs_->Bytes(wanted[c].code);
    auto take = [&](int to) {
      for (int k = c; k < to; ++k) shown[k] = wanted[c];
      c = to;
    };
    if (abilities_.backgroundErase && wanted[c].blank()) {
      // Blanks to the end of the row: erased at once; a run of blanks
      // inside the row: erased where the cursor stays.
      std::string erase;
      bool erased = end == columns_ && differing > 3 && codes().EraseToEnd(erase);
      if (!erased) {
        erase.clear();
        erased =
            !abilities_.repeat && codes().EraseChars(count, erase) && differing > (int)erase.size();
      }
      if (erased) {
        SetLink(0, out);
        MoveTo(row, c, out);
        SetPen(wanted[c], out);
        out += erase;
        take(end);
        continue;
      }
    }
    // Only a glyph that is one character alone repeats: not one wrapped in
    // switches of the character set.
    bool repeats = glyph.size() == 1 || (glyphs_->utf8() && !abilities_.repeatOnlyAscii);
    if (abilities_.repeat && count > 1 && repeats) {
      // The glyph once, then repeated: cheaper than its differing cells.
      std::string repeat;
      codes().Repeat(count - 1, repeat);
      if (glyph.size() + repeat.size() < (size_t)differing * glyph.size()) {
        MoveTo(row, c, out);
        SetPen(wanted[c], out);
        SetLink(wanted[c].link, out);
        out += glyph;
        out += repeat;
        take(end);
        column_ = end;
        // Past the last column the cursor waits to wrap: its place is
        // unclear where the terminal may have wrapped already.
        if (column_ == columns_ && !abilities_.lastColumnKeepsRow) cursorKnown_ = false;
        continue;
      }
    }
    MoveTo(row, c, out);
    SetPen(wanted[c], out);
    SetLink(wanted[c].link, out);
    out += glyph;
    take(c + 1);
    if (++column_ == columns_ && !abilities_.lastColumnKeepsRow) cursorKnown_ = false;
  }
}

bool TerminalPresenter::Writable(const TerminalCell& cell) const {
  if (cell.code == 0 || !bgKnown_ || cell.bg != bg_ || cell.link != link_) return false;
  return cell.blank() || (fgKnown_ && cell.fg == fg_);
}

// Relative moves up and down stop at a scroll region's margins in real
// terminals: CUU from the region's top row or below stops there, CUD from
// its bottom row or above stops there.
bool TerminalPresenter::VerticalMoveStays(int from, int to) const {
  if (!regionSet_) return true;
  if (to < from) return !(from >= regionTop_ && to < regionTop_);
  return !(from <= regionBottom_ && to > regionBottom_);
}

// A line feed moves down without scrolling anywhere but on the region's
// last row or the screen's.
bool TerminalPresenter::LineFeedMoves(int from) const {
  return from < rows_ - 1 && !(regionSet_ && from == regionBottom_);
}

std::string TerminalPresenter::MoveSequence(int row, int column) const {
  return MoveSequence(cursorKnown_, row_, column_, row, column);
}

std::string TerminalPresenter::MoveSequence(bool known, int fromRow, int fromColumn, int row,
                                            int column) const {
  if (known && fromRow == row && fromColumn == column) return "";
  std::string best;
  codes().MoveTo(row, column, best);
  if (!known) return best;
  auto consider = [&best](const std::string& candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = candidate;
  };
  const TerminalCodes& codes = this->codes();
  std::string s;
  // Past the last column, where the wrap waits for the next character,
  // only a carriage return leaves from a place every terminal agrees on.
  if (fromColumn >= columns_) {
    s = "\r";
    if (row == fromRow && (column == 0 || codes.Right(column, s))) consider(s);
    if (row > fromRow && row - fromRow <= MaxLineFeeds && column == 0) {
      bool moves = true;
      for (int r = fromRow; r < row && moves; ++r) moves = LineFeedMoves(r);
      if (moves) consider(s.append((size_t)(row - fromRow), '\n'));
    }
    return best;
  }
  if (row == fromRow) {
    if (column > fromColumn) {
      consider(Spell([&](std::string& o) { return codes.Right(column - fromColumn, o); }));
      // Writing again what the gap already shows, where the pen fits it.
      s.clear();
      bool fits = true;
      for (int c = fromColumn; c < column && fits; ++c) {
        fits = Writable(shown(row, c));
        if (fits) s += glyphs_->Bytes(shown(row, c).code);
      }
      if (fits) consider(s);
    } else {
      s = "\r";
      if (column == 0 || codes.Right(column, s)) consider(s);
      consider(Spell([&](std::string& o) { return codes.Left(fromColumn - column, o); }));
    }
    consider(Spell([&](std::string& o) { return codes.ToColumn(column, o); }));
    return best;
  }
  // Line feeds only to the first column, with CR first where the cursor is
  // not there: whether a line feed returns the carriage is the terminal's
  // setting (onlcr behind a pipe, the Windows console's auto return).
  if (row > fromRow && row - fromRow <= MaxLineFeeds && column == 0) {
    bool moves = true;
    for (int r = fromRow; r < row && moves; ++r) moves = LineFeedMoves(r);
    if (moves) {
      s = fromColumn != 0 ? "\r" : "";
      s.append((size_t)(row - fromRow), '\n');
      consider(s);
    }
  }
  if (column == fromColumn && VerticalMoveStays(fromRow, row)) {
    consider(Spell([&](std::string& o) {
      return row > fromRow ? codes.Down(row - fromRow, o) : codes.Up(fromRow - row, o);
    }));
  }
  return best;
}

void TerminalPresenter::MoveTo(int row, int column, std::string& out) {
  out += MoveSequence(row, column);
  cursorKnown_ = true;
  row_ = row;
  column_ = column;
}

void TerminalPresenter::SetPen(const TerminalCell& cell, std::string& out) {
  bool needFg = !cell.blank() && !(fgKnown_ && fg_ == cell.fg);
  bool needBg = !(bgKnown_ && bg_ == cell.bg);
  if (!needFg && !needBg) return;
  codes().Pen(depth_, needFg ? &cell.fg : nullptr, needBg ? &cell.bg : nullptr, out);
  if (needFg) {
    fgKnown_ = true;
    fg_ = cell.fg;
  }
  if (needBg) {
    bgKnown_ = true;
    bg_ = cell.bg;
  }
}

void TerminalPresenter::SetLink(uint16_t link, std::string& out) {
  if (link == link_) return;
  if (link_ != 0) AppendLinkEnd(out);
  link_ = 0;
  if (link != 0 && AppendLinkStart(linkUrls_[link - 1], out)) link_ = link;
}
