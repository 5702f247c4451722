#include "effects/collapse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/effects/probes.h"
#include "tests/effects/screen_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint16_t Blank = 0x0700;
constexpr int WritesPerPass = 13 * 2 * 80 * 2;  // a move and a blank for each cell of 26 rows
constexpr uint8_t Attribute = 0x4E;

struct Collapsed {
  std::vector<std::vector<uint16_t>> afterPass;  // cells 0-2079 after passes 1 to 12
  std::vector<Pause> pauses;
  uint64_t cellWrites = 0;
  bool portsTouched = false;
  Snapshot end;
  std::vector<uint16_t> pastRow25;  // cells 2080-2159 at the end
  uint8_t consoleColumn = 0, consoleRow = 0, attribute = 0;
};

// Collapses the marked screen, with unseen (row 25) as given.
Collapsed Collapse(const std::vector<uint16_t>& unseen) {
  TestMachine t;
  Collapsed c;
  Probe probe;
  t.RunProcedure([&] {
    StartConsole();
    MarkScreen();
    for (int x = 0; x < 80; ++x) WriteScreenCell((uint16_t)(2000 + x), unseen[x]);
    TextAttribute = Attribute;
    MoveCursor(5, 7);
    probe.cellWrites = 0;
    probe.ports.clear();
    probe.afterCellWrite = [&](uint64_t writes) {
      if (writes % WritesPerPass == 0 && c.afterPass.size() < 12) {
        c.afterPass.push_back(TextCells2080());
      }
    };
    CollapseScreen();
    c.consoleColumn = CursorColumn();
    c.consoleRow = CursorRow();
    c.attribute = TextAttribute;
  });
  c.pauses = probe.pauses;
  c.cellWrites = probe.cellWrites;
  c.portsTouched = !probe.ports.empty();
  c.end = t.Take();
  for (int i = 2080; i < 2160; ++i) c.pastRow25.push_back(t.machine().cell(i));
  return c;
}

// Rows 0 to 11 and 14 to 25 blank; row 12 and 13 as given.
Rows MiddleRows(const std::vector<uint16_t>& row12, const std::vector<uint16_t>& row13) {
  Rows rows;
  for (int r = 0; r < 26; ++r) rows.Fill(r, Blank);
  rows.Set(12, row12);
  rows.Set(13, row13);
  return rows;
}

}  // namespace

TEST(Collapse, EachPassMovesBothHalvesOneRowTowardTheMiddle) {
  Collapsed c = Collapse(MarkedRow(25));
  ASSERT_EQ(c.afterPass.size(), 12u);
  for (int k = 1; k <= 12; ++k) {
    Rows expected;
    for (int r = 0; r < 26; ++r) {
      if (r < k || r >= 26 - k) {
        expected.Fill(r, Blank);
      } else if (r <= 12) {
        expected.Set(r, MarkedRow(r - k));  // rows k..12: former rows 0..12-k
      } else {
        expected.Set(r, MarkedRow(r + k));  // rows 13..25-k: former rows 13+k..25
      }
    }
    EXPECT_EQ(RowsDiffering(expected, c.afterPass[k - 1]), "") << "after pass " << k;
  }
  // The passes and the erase of row 12, nothing more.
  EXPECT_EQ(c.cellWrites, 12u * WritesPerPass + 80);
}

TEST(Collapse, MiddleRowShowsTheTopRowThenIsErasedFromBothEnds) {
  Collapsed c = Collapse(MarkedRow(25));
  ASSERT_EQ(c.pauses.size(), 41u);
  EXPECT_EQ(c.pauses[0].ms, 100);
  EXPECT_EQ(c.pauses[0].ns, 0u);  // the slide takes no virtual time
  EXPECT_EQ(RowsDiffering(MiddleRows(MarkedRow(0), MarkedRow(25)), c.pauses[0].cells), "");
  for (int i = 0; i < 40; ++i) {
    const Pause& pause = c.pauses[1 + i];
    EXPECT_EQ(pause.ms, 10) << "step " << i;
    EXPECT_EQ(pause.ns, (100u + 10u * i) * 1000000u) << "step " << i;
    std::vector<uint16_t> row12 = MarkedRow(0);
    for (int x = 0; x <= i; ++x) row12[x] = row12[79 - x] = Blank;
    EXPECT_EQ(RowsDiffering(MiddleRows(row12, MarkedRow(25)), pause.cells), "") << "step " << i;
  }
  EXPECT_EQ(c.end.us, 500000u);
  EXPECT_FALSE(c.portsTouched);  // no retrace wait anywhere
}

TEST(Collapse, EndsBlankButForWhatTheUnseenRowHeld) {
  struct Case {
    const char* what;
    std::vector<uint16_t> unseen;
  } cases[] = {
      {"text", MarkedRow(25)},
      {"blank cells", std::vector<uint16_t>(80, Blank)},
      {"spaces as a mode set leaves them", std::vector<uint16_t>(80, 0x0720)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Collapsed c = Collapse(k.unseen);
    EXPECT_EQ(RowsDiffering(MiddleRows(std::vector<uint16_t>(80, Blank), k.unseen), c.end.cells),
              "");
    EXPECT_EQ(c.pastRow25, MarkedRow(26));  // nothing written past row 25
    // Not through the console: its attribute and cursor stay.
    EXPECT_EQ(c.attribute, Attribute);
    EXPECT_EQ(c.consoleColumn, 5);
    EXPECT_EQ(c.consoleRow, 7);
    EXPECT_EQ(c.end.column, 5);
    EXPECT_EQ(c.end.row, 7);
  }
}
