#include "viewer/pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/loader_fixture.h"

namespace {

std::string Numbered(int lines) {
  std::string bytes;
  for (int i = 1; i <= lines; ++i) bytes += "LINE " + std::to_string(i) + "\r\n";
  return bytes;
}

// The file line on row 2 of a snapshot, by its text; 0 for an empty row.
int LineOnRow2(const Snapshot& s) {
  std::string row = TrimRight(s.RowText(2));
  return row.empty() ? 0 : std::stoi(row.substr(5));
}

struct Viewed {
  int exitCode;
  std::vector<Snapshot> pages;  // one at each key request
};

Viewed View(const std::string& bytes, const std::vector<std::string>& keys) {
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", bytes);
  TestMachine t;
  Viewed v;
  v.exitCode = t.RunProgramWithKeys(keys);
  v.pages = t.keySnapshots();
  return v;
}

}  // namespace

TEST(Pager, CommandsMoveTheTopLineWithinBounds) {
  struct Case {
    int lines;
    std::vector<std::string> keys;  // Esc is added at the end
    std::vector<int> tops;          // row-2 line at each key request
  } cases[] = {
      {100, {"End"}, {1, 78}},
      {100, {"PgDn"}, {1, 24}},
      {100,
       {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "PgUp"},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
      {100, {"Up"}, {1, 1}},
      {100, {"End", "Down", "Up"}, {1, 78, 78, 77}},
      {100, {"End", "PgDn", "Home"}, {1, 78, 78, 1}},
      {100, {"PgDn", "PgDn", "PgDn", "PgDn", "PgUp"}, {1, 24, 47, 70, 78, 55}},
      {25, {"Down", "Down", "Down"}, {1, 2, 3, 3}},
      {23, {"Down", "PgDn", "End"}, {1, 1, 1, 1}},
      {5, {"End", "Down"}, {1, 1, 1}},
      {0, {"Down", "End", "PgDn"}, {0, 0, 0, 0}},
      // The plain control keys are the same commands.
      {100, {"Ctrl+B", "Ctrl+A", "Ctrl+C", "Ctrl+D", "Ctrl+F", "Ctrl+E"}, {1, 2, 1, 24, 1, 78, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys = c.keys;
    keys.push_back("Esc");
    Viewed v = View(Numbered(c.lines), keys);
    EXPECT_EQ(v.exitCode, 0);
    std::vector<int> tops;
    for (const Snapshot& s : v.pages) tops.push_back(LineOnRow2(s));
    EXPECT_EQ(tops, c.tops) << c.lines << " lines, first key " << c.keys[0];
  }
}

TEST(Pager, HeaderAndPageLayout) {
  Viewed v = View(Numbered(30), {"Esc"});
  const Snapshot& s = v.pages[0];
  EXPECT_EQ(s.RowText(1),
            std::string("QUARVEN NFO FILE VIEWER    ") + std::string(37, ' ') + "CODED BY KELMOR ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.AttributeAt(c, 1), 0x40) << c;
  for (int r = 2; r <= 24; ++r) {
    EXPECT_EQ(TrimRight(s.RowText(r)), "LINE " + std::to_string(r - 1));
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.AttributeAt(c, r), 0x08) << c << "," << r;
  }
  // Row 25 is outside the page: cleared once at start in the attribute found.
  EXPECT_EQ(TrimRight(s.RowText(25)), "");
  EXPECT_EQ(s.AttributeAt(1, 25), 0x07);
  EXPECT_EQ(s.column, 8);  // behind "LINE 23"
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(s.shape, 0x2000);
}

TEST(Pager, KeysThatAreNoCommandDrawNothing) {
  // The 0000h key right before Down must leave Down a command of its own.
  Viewed v = View(Numbered(50), {"x", "F1", "0x00", "Ctrl+G", "0x00", "Down", "Esc"});
  ASSERT_EQ(v.pages.size(), 7u);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(v.pages[i].changes, v.pages[0].changes) << "key " << i;
  EXPECT_GT(v.pages[6].changes, v.pages[5].changes);
  EXPECT_EQ(LineOnRow2(v.pages[6]), 2);
}

TEST(Pager, AnAcceptedCommandRedrawsEvenWhenTheTopStays) {
  Viewed v = View(Numbered(10), {"Up", "Esc"});
  EXPECT_GT(v.pages[1].changes, v.pages[0].changes);
}

TEST(Pager, FullWidthLineOnRow24ClearsRow25InThePageAttribute) {
  for (int width : {79, 80}) {
    std::string bytes;
    for (int i = 1; i <= 22; ++i) bytes += "L\r\n";
    bytes += std::string(width, '#') + "\r\n";
    Viewed v = View(bytes, {"Esc"});
    const Snapshot& s = v.pages[0];
    EXPECT_EQ(s.AttributeAt(1, 25), width == 80 ? 0x08 : 0x07) << width;
    EXPECT_EQ(TrimRight(s.RowText(25)), "") << width;
    EXPECT_EQ(s.RowText(24), std::string(width, '#') + std::string(80 - width, ' '));
  }
}

TEST(Pager, ControlCharactersInLinesActAsControls) {
  // A backspace steps back over the A, a line feed drops to the next row,
  // a bell stays put and beeps.
  std::string bytes = "AB\bC\r\nX\nY\r\nZ\x07!\r\n";
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", bytes);
  TestMachine t;
  t.RunProgramWithKeys({"Esc"});
  const Snapshot& s = t.keySnapshots()[0];
  EXPECT_EQ(TrimRight(s.RowText(2)), "AC");
  EXPECT_EQ(TrimRight(s.RowText(3)), "X");  // row 4 is line 3's row, overwritten below
  EXPECT_EQ(TrimRight(s.RowText(4)), "Z!");
  EXPECT_GE(t.machine().beeps(), 1);
}
