/*
 * Runs TerminalModel on short byte strings and checks the cursor, the cells and the recorded
 * errors. The first test gives each case a new 80 by 25 model, while the second keeps one model
 * throughout, so its margins and background colour carry over from one Feed to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/terminal_model.h"

// The model the presenter's tests are judged by keeps xterm's rules.
TEST(TerminalModel, KeepsXtermsRulesAtMarginsAndEdges) {
  struct Case {
    const char* what;
    std::string bytes;
    int row, column;  // where the cursor ends, 0-based
    // Whether the model must object; the cursor is checked in either case.
    bool error;
  } cases[] = {
      {"setting margins homes the cursor", "\x1b[5;9H\x1b[3;24r", 0, 0, false},
      {"CUU stops at the top margin", "\x1b[3;24r\x1b[3;5H\x1b[2A", 2, 4, false},
      {"CUU from below the region stops there too", "\x1b[3;20r\x1b[23;1H\x1b[30A", 2, 0, false},
      {"CUU above the region goes to the top", "\x1b[3;24r\x1b[2;1H\x1b[5A", 0, 0, false},
      {"CUD stops at the bottom margin", "\x1b[3;20r\x1b[19;1H\x1b[9B", 19, 0, false},
      {"CUD below the region goes to the bottom", "\x1b[3;20r\x1b[22;1H\x1b[9B", 24, 0, false},
      {"a line feed at the bottom margin stays", "\x1b[3;20r\x1b[20;1H\n", 19, 0, false},
      {"a reverse index at the top margin stays", "\x1b[3;20r\x1b[3;1H\x1bM", 2, 0, false},
      {"line insertion outside the region does nothing", "\x1b[3;20r\x1b[1;1H\x1b[L", 0, 0, true},
      {"a character in the last column leaves a wrap pending",
       std::string(80, 'x') + "\x1b[38;5;196m", 0, 79, false},
      {"the pending wrap happens at the next character", std::string(81, 'x'), 1, 1, false},
      {"a repeat needs a character just before it", "\x1b[H\x1b[3b", 0, 0, true},
  };
  for (const Case& c : cases) {
    // A new model for each case, since margins, pen and errors would otherwise leak into the next
    // one.
    TerminalModel model(80, 25, true);
    model.Feed(c.bytes);
    EXPECT_EQ(model.row(), c.row) << c.what;
    EXPECT_EQ(model.column(), c.column) << c.what;
    EXPECT_EQ(!model.errors().empty(), c.error) << c.what;
  }
}

TEST(TerminalModel, ScrollsAndErasesInsideTheRegionInTheCurrentBackground) {
  TerminalModel model(80, 25, true);
  // In 0-based rows, a, b and c stand in 2, 3 and 4 and the region is 2 to 3. One scroll up moves
  // b to row 2 and blanks row 3 in colour 19.
  model.Feed("\x1b[3;1Ha\r\nb\r\nc\x1b[3;4r\x1b[48;5;19m\x1b[S");  // rows 3-4 scroll up
  EXPECT_EQ(model.at(2, 0).codePoint, (uint32_t)'b');
  EXPECT_EQ(model.at(3, 0).codePoint, (uint32_t)' ');
  EXPECT_EQ(model.at(3, 0).bg, 19u);
  EXPECT_EQ(model.at(4, 0).codePoint, (uint32_t)'c');  // below the region: kept
  // x, y and z go to columns 2 to 4, then the erase starts at column 1: the c in column 0 stays
  // and the y in column 3 goes.
  model.Feed("\x1b[5;3Hxyz\x1b[5;2H\x1b[K");
  EXPECT_EQ(model.at(4, 0).codePoint, (uint32_t)'c');
  EXPECT_EQ(model.at(4, 3).codePoint, (uint32_t)' ');
  EXPECT_EQ(model.at(4, 3).bg, 19u);
  // One '=' in column 0 and four repeats fill columns 0 to 4, leaving the cursor in column 5.
  model.Feed("\x1b[7;1H=\x1b[4b");
  EXPECT_EQ(model.at(6, 4).codePoint, (uint32_t)'=');
  EXPECT_EQ(model.column(), 5);
  EXPECT_TRUE(model.errors().empty());
}
