#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/sixel/sixel_scrolling.h"
#include "platform/host/picture/picture_size.h"

namespace {

SixelTerminal Told(const std::string& answers) {
  SixelTerminal terminal;
  SixelReplyParser parser;
  std::string keys;
  for (char b : answers) parser.Feed((uint8_t)b, terminal, keys);
  return terminal;
}

// A picture of a top bar (row 0), 23 page rows from line `first` of a text
// whose every dot row differs from every other, and a bottom bar (row 24).
std::vector<uint8_t> Page(int first) {
  constexpr int TextRow = 16;
  std::vector<uint8_t> dots((size_t)PictureWidth * PictureHeight);
  for (int y = 0; y < PictureHeight; ++y) {
    int row = y / TextRow;
    int line = row == 0 ? -1 : row == 24 ? -2 : (first + row - 1) * TextRow + y % TextRow;
    for (int x = 0; x < PictureWidth; ++x) {
      // The line's number written across the row in binary, colours 1 and 2.
      dots[(size_t)y * PictureWidth + x] = (uint8_t)(1 + (((line + 3) >> (x % 12)) & 1));
    }
  }
  return dots;
}

// The terminal's screen as the picture's dot rows its pixel lines show
// (-1: none, a margin or left blank by a scroll), scrolled as a terminal
// scrolling images with its text does: whole cell rows of the region.
std::vector<int> ScreenAfter(const SixelPlacement& at, int cellHeight, int rows,
                             const RegionScroll& s) {
  std::vector<int> lines((size_t)rows * cellHeight, -1);
  for (int p = 0; p < (int)lines.size(); ++p) {
    int y = p - at.top;
    if (y >= 0 && y < PictureHeight * at.scale) lines[p] = y / at.scale;
  }
  if (s.rows == 0) return lines;
  int top = s.top * cellHeight, end = (s.bottom + 1) * cellHeight;
  int shift = s.rows * cellHeight;
  std::vector<int> moved(lines);
  for (int p = top; p < end; ++p) {
    int from = p + shift;
    moved[p] = from >= top && from < end ? lines[from] : -1;
  }
  return moved;
}

struct Layout {
  const char* name;
  int cellHeight, scale, top, screenRows;
};

constexpr Layout Layouts[] = {
    {"cells of 16, the picture at the top", 16, 1, 0, 25},
    {"cells of 8", 8, 1, 0, 50},
    {"cells of 16, the picture 8 lines down: the page's edges are part bar", 16, 1, 8, 26},
    {"scale 2, cells of 16", 16, 2, 0, 50},
    {"scale 2, cells of 32, the picture 16 lines down", 32, 2, 16, 26},
};

}  // namespace

TEST(SixelScrolling, TheTerminalIsToldByWhatItSaysOfItself) {
  struct Case {
    const char* name;
    std::string answers;
    bool scrolls;
  } cases[] = {
      {"mlterm: no XTVERSION, DA2 24;279", "\x1b[>24;279;0c\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       true},
      {"xterm: its name, then DA2", "\x1bP>|XTerm(379)\x1b\\\x1b[>19;379;0c\x1b[?63;4c", false},
      {"foot", "\x1bP>|foot(1.13.1)\x1b\\\x1b[>1;011301;0c\x1b[?62;4;22c", false},
      {"no answer to either question", "\x1b[?63;4c", false},
      {"DA2 24 with another firmware", "\x1b[>24;280;0c\x1b[?63;4c", false},
      {"a VT320 of no firmware", "\x1b[>24c\x1b[?63;4c", false},
      // A terminal that names itself is told by its name, whatever DA2 says
      // (a multiplexer answers for the terminal inside).
      {"named, with mlterm's DA2", "\x1bP>|tmux 3.3a\x1b\\\x1b[>24;279;0c", false},
      {"DA2 too large to be one", "\x1b[>24;99999999;0c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollsImagesInRegion(Told(c.answers)), c.scrolls) << c.name;
  }
}

TEST(SixelScrolling, NamesAreKeptPrintableAndShort) {
  SixelTerminal t = Told("\x1bP>|Evil\x07\x1b[2Jname\x1b\\");
  EXPECT_EQ(t.name, "Evil");  // the Bell ended the string; the rest was no reply
  t = Told("\x1bP>|A\x01\x7f" + std::string(200, 'b') + "\x1b\\");
  EXPECT_EQ(t.name, "A" + std::string(LongestTerminalName - 1, 'b'));
}

// Every layout, a page moved up and down by one text row and by eight: the
// scroll, where one lands on whole cell rows, never claims a dot row the
// terminal does not show, and leaves only the rows new to the page (and
// the page's part-bar edges) to draw.
TEST(SixelScrolling, MovedRowsLandExactlyWhereTheyShow) {
  std::vector<uint8_t> shown = Page(10), after(shown.size());
  for (const Layout& l : Layouts) {
    SixelPlacement at;
    at.scale = l.scale;
    at.top = l.top;
    for (int moved : {1, -1, 8, -8}) {
      std::string what = std::string(l.name) + ", moved " + std::to_string(moved);
      std::vector<uint8_t> now = Page(10 + moved);
      RegionScroll s = ChooseRegionScroll(shown.data(), now.data(), at, l.cellHeight, l.screenRows,
                                          after.data());
      ASSERT_EQ(s.rows * l.cellHeight, moved * 16 * l.scale) << what;
      EXPECT_LE(s.bottom, l.screenRows - 2) << what << ": the last row is never scrolled";
      std::vector<int> lines = ScreenAfter(at, l.cellHeight, l.screenRows, s);
      int unknown = 0;
      for (int y = 0; y < PictureHeight; ++y) {
        const uint8_t* row = after.data() + (size_t)y * PictureWidth;
        if (row[0] == UnknownDot) {
          ++unknown;
          continue;
        }
        for (int k = 0; k < l.scale; ++k) {
          int source = lines[(size_t)l.top + y * l.scale + k];
          ASSERT_GE(source, 0) << what << ", dot row " << y << ": claimed, yet blank";
          ASSERT_EQ(0, std::memcmp(row, shown.data() + (size_t)source * PictureWidth, PictureWidth))
              << what << ", dot row " << y << ": claimed as another row than shown";
        }
      }
      // Unknown: only the rows the page brought in.
      EXPECT_EQ(unknown, (moved > 0 ? moved : -moved) * 16) << what;
    }
  }
}

TEST(SixelScrolling, NoScrollWhereNoneLandsOnWholeRowsOrNoneHelps) {
  std::vector<uint8_t> shown = Page(10), after(shown.size());
  SixelPlacement at;
  struct Case {
    const char* name;
    int moved, cellHeight, screenRows;
  } cases[] = {
      {"cells of 13: one text row is no whole cell row", 1, 13, 30},
      {"cells of 19", -1, 19, 21},
      {"nothing moved", 0, 16, 25},
      {"a whole page moved: nothing of it is still shown", 23, 16, 25},
      {"too few rows to hold a region", 1, 16, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> now = Page(10 + c.moved);
    RegionScroll s =
        ChooseRegionScroll(shown.data(), now.data(), at, c.cellHeight, c.screenRows, after.data());
    EXPECT_EQ(s.rows, 0) << c.name;
  }
}

TEST(SixelScrolling, TheCodesSetTheMarginsScrollAndResetThem) {
  EXPECT_EQ(RegionScrollCodes({1, 23, 1}), "\x1b[2;24r\x1b[1S\x1b[r");
  EXPECT_EQ(RegionScrollCodes({1, 23, -3}), "\x1b[2;24r\x1b[3T\x1b[r");
}
