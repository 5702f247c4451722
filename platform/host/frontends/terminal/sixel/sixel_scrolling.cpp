#include "platform/host/frontends/terminal/sixel/sixel_scrolling.h"

#include <cstring>
#include <vector>

#include "platform/host/picture/picture_size.h"

namespace {

// Terminals by what they say of themselves: the start of their XTVERSION
// text or, where they give none, their DA2 terminal type and firmware
// versions; and whether a scroll region moves their sixel images with the
// text. Each was tried with an image scrolled up and down in a region,
// then redrawn whole (docs/terminal.md).
struct KnownTerminal {
  const char* name;  // the start of XTVERSION's text; null: told by DA2
  int typeCode, leastFirmware, mostFirmware;
  bool scrollsImages;
};

constexpr KnownTerminal Known[] = {
    // mlterm 3.9.0 gives no XTVERSION and DA2 24;279 (a VT320's type).
    {nullptr, 24, 279, 279, true},
    // xterm 379 moves the whole image on a region's scroll up, past the
    // region too, and none on a scroll down.
    {"XTerm(", 0, 0, 0, false},
    // foot 1.13.1 moves every image the region holds a part of, whole.
    {"foot(", 0, 0, 0, false},
};

uint64_t RowHash(const uint8_t* row) {
  uint64_t h = 1469598103934665603ull;
  for (int x = 0; x < PictureWidth; ++x) h = (h ^ row[x]) * 1099511628211ull;
  return h;
}

struct Rows {
  const uint8_t* dots;
  std::vector<uint64_t> hashes;
  explicit Rows(const uint8_t* d) : dots(d), hashes(PictureHeight) {
    for (int y = 0; y < PictureHeight; ++y) hashes[y] = RowHash(d + (size_t)y * PictureWidth);
  }
  const uint8_t* row(int y) const { return dots + (size_t)y * PictureWidth; }
};

// Rows are told apart by their hashes alone: what the terminal shows after
// a scroll is known whatever the rows hold, and the bands compare every dot
// of it with the new picture, so a collision could only cost bytes.
bool Same(const Rows& a, int ya, const Rows& b, int yb) { return a.hashes[ya] == b.hashes[yb]; }

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Where each dot row of the picture comes from once the region top..bottom
// has scrolled by shift pixels (up where positive): a row of before (its
// index), or -1 where unknown.
void Sources(const SixelPlacement& at, int cellHeight, int top, int bottom, int rows, int* source) {
  int shift = rows * cellHeight, dots = shift / at.scale;
  int regionTop = top * cellHeight, regionEnd = (bottom + 1) * cellHeight;
  int destTop = rows > 0 ? regionTop : regionTop - shift;  // rows < 0: shift < 0
  int destEnd = rows > 0 ? regionEnd - shift : regionEnd;
  for (int y = 0; y < PictureHeight; ++y) {
    int from = at.top + y * at.scale, to = from + at.scale;
    if (from >= destTop && to <= destEnd) {
      source[y] = y + dots;
    } else if (to > regionTop && from < regionEnd) {
      source[y] = -1;
    } else {
      source[y] = y;
    }
  }
}

// The cost of drawing the cell rows that hold a changed dot row: a row
// each, and one more for each image (a run of adjacent rows), whose start
// and colours cost about as much as a row.
int DrawingCost(const char* changed, const SixelPlacement& at, int cellHeight) {
  int cost = 0, last = -2;
  for (int y = 0; y < PictureHeight; ++y) {
    if (!changed[y]) continue;
    int first = (at.top + y * at.scale) / cellHeight;
    int end = (at.top + (y + 1) * at.scale - 1) / cellHeight;
    if (first > last + 1) ++cost;  // a new image
    if (first <= last) first = last + 1;
    if (end >= first) cost += end - first + 1;
    if (end > last) last = end;
  }
  return cost;
}

}  // namespace

bool ScrollsImagesInRegion(const SixelTerminal& t) {
  for (const KnownTerminal& k : Known) {
    if (!t.name.empty()) {
      if (k.name && t.name.compare(0, std::strlen(k.name), k.name) == 0) return k.scrollsImages;
    } else if (!k.name && t.typeCode == k.typeCode && t.firmware >= k.leastFirmware &&
               t.firmware <= k.mostFirmware) {
      return k.scrollsImages;
    }
  }
  return false;
}

RegionScroll ChooseRegionScroll(const uint8_t* shown, const uint8_t* now, const SixelPlacement& at,
                                int cellHeight, int screenRows, uint8_t* after) {
  RegionScroll best;
  if (cellHeight <= 0 || at.scale <= 0 || screenRows < 3) return best;
  Rows was(shown), is(now);
  std::vector<char> same(PictureHeight), changed(PictureHeight);
  for (int y = 0; y < PictureHeight; ++y) same[y] = Same(is, y, was, y);
  for (int y = 0; y < PictureHeight; ++y) changed[y] = !same[y];
  int cheapest = DrawingCost(changed.data(), at, cellHeight);
  std::vector<int> source(PictureHeight);
  for (int rows = 1; rows < screenRows - 1; ++rows) {
    int shift = rows * cellHeight;
    if (shift % at.scale) continue;
    int dots = shift / at.scale;
    if (dots >= PictureHeight) break;
    for (int sign = 1; sign >= -1; sign -= 2) {
      // The longest run of rows of now that are rows of shown moved by dots.
      int runStart = 0, runEnd = 0;
      for (int y = 0, start = -1; y <= PictureHeight; ++y) {
        int from = y + sign * dots;
        bool moved =
            y < PictureHeight && from >= 0 && from < PictureHeight && Same(is, y, was, from);
        if (moved && start < 0) start = y;
        if (!moved && start >= 0) {
          if (y - start > runEnd - runStart) runStart = start, runEnd = y;
          start = -1;
        }
      }
      if (runEnd == runStart) continue;
      // The region: the rows the run lands on, and those it comes from.
      int landTop = CeilDiv(at.top + runStart * at.scale, cellHeight);
      int landBottom = (at.top + runEnd * at.scale) / cellHeight - 1;
      int top = sign > 0 ? landTop : landTop - rows;
      int bottom = sign > 0 ? landBottom + rows : landBottom;
      if (bottom > screenRows - 2) bottom = screenRows - 2;
      if (top < 0 || bottom - top + 1 <= rows) continue;
      Sources(at, cellHeight, top, bottom, sign * rows, source.data());
      for (int y = 0; y < PictureHeight; ++y) {
        changed[y] = source[y] < 0 || (source[y] == y ? !same[y] : !Same(is, y, was, source[y]));
      }
      int cost = DrawingCost(changed.data(), at, cellHeight);
      if (cost < cheapest) {
        cheapest = cost;
        best.top = top;
        best.bottom = bottom;
        best.rows = sign * rows;
      }
    }
  }
  if (best.rows == 0) return best;
  Sources(at, cellHeight, best.top, best.bottom, best.rows, source.data());
  for (int y = 0; y < PictureHeight; ++y) {
    uint8_t* row = after + (size_t)y * PictureWidth;
    if (source[y] < 0) {
      std::memset(row, UnknownDot, PictureWidth);
    } else {
      std::memcpy(row, was.row(source[y]), PictureWidth);
    }
  }
  return best;
}

std::string RegionScrollCodes(const RegionScroll& scroll) {
  int rows = scroll.rows > 0 ? scroll.rows : -scroll.rows;
  return "\x1b[" + std::to_string(scroll.top + 1) + ";" + std::to_string(scroll.bottom + 1) +
         "r\x1b[" + std::to_string(rows) + (scroll.rows > 0 ? "S" : "T") + "\x1b[r";
}
