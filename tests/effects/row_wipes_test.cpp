/*
 * Runs three wipes over a marked screen and compares the screen at each pause with one worked out
 * from a table. Passes turns an entry's text into lists of rows, the test adds them to a growing
 * set, and Expected rebuilds the screen from that set. The wipe must run while the Probe lives,
 * since the pauses come from it.
 */
#include "effects/row_wipes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/effects/probes.h"
#include "tests/effects/screen_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint8_t WipeAttribute = 0x4E;  // yellow on red
// The attribute in the high byte, a space (20h) in the low byte.
constexpr uint16_t WipeBlank = 0x4E20;

struct Wipe {
  const char* name;
  void (*run)();
  const char* passes;  // console rows blanked by each pass, the passes split by '|'
  bool scrollsFirst;   // the screen moves up one row before the first pass
  int cursorRow;       // console row of the cursor after
  // 50 for each pass, the last included: 11 passes take 550, 23 take 1150.
  uint64_t ms;         // virtual time in all
};

const Wipe Wipes[] = {
    {"WipeFromMiddle", WipeFromMiddle, "12 13|11 14|10 15|9 16|8 17|7 18|6 19|5 20|4 21|3 22|2 23",
     false, 24, 550},
    {"WipeFromEdges", WipeFromEdges,
     "1 24|2 23|3 22|4 21|5 20|6 19|7 18|8 17|9 16|10 15|11 14|12 13", true, 14, 600},
    {"WipeInterlaced", WipeInterlaced,
     "1|3|5|7|9|11|13|15|17|19|21|23|2|4|6|8|10|12|14|16|18|20|22", false, 23, 1150},
};

std::vector<std::vector<int>> Passes(const char* text) {
  std::vector<std::vector<int>> passes(1);
  std::string word;
  // The added bar closes the last pass too, so "12 13|11 14" gives {12, 13}, {11, 14} and an empty
  // pass to pop.
  for (char c : std::string(text) + "|") {
    if (c == ' ' || c == '|') {
      if (!word.empty()) passes.back().push_back(std::stoi(word));
      word.clear();
      if (c == '|') passes.emplace_back();
    } else {
      word.push_back(c);
    }
  }
  passes.pop_back();
  return passes;
}

// The screen once the rows in `blanked` (console rows) are written.
Rows Expected(const Wipe& wipe, const std::set<int>& blanked) {
  Rows rows;
  for (int r = 1; r <= 25; ++r) {
    // After the scroll, console row r shows the marked row from one below, and row 25 is blank
    // before a pass reaches it.
    if (blanked.count(r) || (wipe.scrollsFirst && r == 25)) {
      rows.Fill(r - 1, WipeBlank);
    } else {
      rows.Set(r - 1, MarkedRow(wipe.scrollsFirst ? r : r - 1));
    }
  }
  rows.Set(25, MarkedRow(25));  // the unseen row is never written
  return rows;
}

}  // namespace

TEST(RowWipes, EachPassBlanksItsRowsInTheAttributeThenPauses50Ms) {
  for (const Wipe& wipe : Wipes) {
    SCOPED_TRACE(wipe.name);
    TestMachine t;
    Probe probe;
    uint8_t consoleColumn = 0, consoleRow = 0, attributeAfter = 0;
    t.RunProcedure([&] {
      StartConsole();
      MarkScreen();
      TextAttribute = WipeAttribute;
      MoveCursor(40, 5);
      // Drops what the setup recorded, so the check for no port access covers the wipe alone.
      probe.ports.clear();
      wipe.run();
      consoleColumn = CursorColumn();
      consoleRow = CursorRow();
      attributeAfter = TextAttribute;
    });
    std::vector<std::vector<int>> passes = Passes(wipe.passes);
    ASSERT_EQ(probe.pauses.size(), passes.size());
    std::set<int> blanked;
    for (size_t k = 0; k < passes.size(); ++k) {
      // The set is never cleared: pause k shows passes 0 to k together.
      blanked.insert(passes[k].begin(), passes[k].end());
      const Pause& pause = probe.pauses[k];
      EXPECT_EQ(pause.ms, 50) << "pause " << k + 1;
      EXPECT_EQ(pause.ns, k * 50000000u) << "pause " << k + 1;
      EXPECT_EQ(RowsDiffering(Expected(wipe, blanked), pause.cells), "") << "pause " << k + 1;
    }
    Snapshot end = t.Take();
    EXPECT_EQ(RowsDiffering(Expected(wipe, blanked), end.cells), "");
    EXPECT_EQ(end.us, wipe.ms * 1000);
    // Nothing waits for the retrace or touches a register.
    EXPECT_EQ(probe.RegisterAccesses(), "");
    EXPECT_TRUE(probe.ports.empty());
    EXPECT_EQ(attributeAfter, WipeAttribute);
    EXPECT_EQ(consoleColumn, 1);
    EXPECT_EQ(consoleRow, wipe.cursorRow);
    EXPECT_EQ(end.column, 1);
    EXPECT_EQ(end.row, wipe.cursorRow);
  }
}
