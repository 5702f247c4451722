/*
 * Runs the console on a TestMachine and compares its cursor, screen cells and key codes with what
 * a program should see. Write prepares a marked screen for the output tests; the others start the
 * console themselves, and a second procedure on the same machine carries on with it. Console
 * columns and rows count from 1, while the snapshot's cells count from 0, 80 to a row, with the
 * attribute in the high byte and the character in the low byte.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video_bios.h"
#include "tests/support/test_machine.h"

namespace {

struct Written {
  Snapshot screen;
  int column, row;  // the console's own cursor
  int beeps;
};

// Strips spaces only, so NUL and TAB cells at the end of a row still count in comparisons.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Starts the console on a cleared screen with each row marked by a letter,
// puts the cursor at (column, row) and writes bytes in attribute.
Written Write(uint8_t column, uint8_t row, const std::string& bytes, uint8_t attribute = 0x1E) {
  TestMachine t;
  Written w;
  t.RunProcedure([&] {
    StartConsole();
    // The marks show scrolling: after one scroll, row 1 begins with 'B' instead of 'A'.
    for (uint8_t r = 1; r <= 25; ++r) {
      MoveCursor(1, r);
      uint8_t mark = (uint8_t)('A' + r - 1);
      WriteText(&mark, 1);
    }
    // Set only after the marks are written, so that just the tested bytes and any row scrolled in
    // use this attribute.
    TextAttribute = attribute;
    MoveCursor(column, row);
    // The length is passed as one byte, so a case can write at most 255 bytes.
    WriteText((const uint8_t*)bytes.data(), (uint8_t)bytes.size());
    w.column = CursorColumn();
    w.row = CursorRow();
  });
  w.screen = t.Take();
  w.beeps = t.machine().beeps();
  return w;
}

}  // namespace

// In the second case x and y go to columns 3 and 4, two backspaces return to 3, and z replaces x,
// leaving "zy" and the cursor at 4. In the LF case the cursor is at column 7 after "ab" and stays
// there one row down, so "cd" ends with the cursor at 9.
TEST(Console, WrittenBytes) {
  struct Case {
    const char* what;
    uint8_t column, row;
    std::string bytes;
    int columnAfter, rowAfter;
    std::string rowText, nextRowText;  // rows `row` and `row + 1` after, trimmed
  } cases[] = {
      {"plain text", 3, 2, "xy", 5, 2, "B xy", "C"},
      {"backspace steps back, erases nothing", 3, 2, "xy\b\bz", 4, 2, "B zy", "C"},
      {"backspace stops at column 1", 1, 2, "\b\bq", 2, 2, "q", "C"},
      {"CR to column 1", 5, 2, "ab\rZ", 2, 2, "Z   ab", "C"},
      {"LF one row down, same column", 5, 2, "ab\ncd", 9, 3, "B   ab", "C     cd"},
      {"NUL, TAB and Ctrl+Z are cells", 1, 2, std::string("\x00\x09\x1a", 3), 4, 2,
       std::string("\x00\x09\x1a", 3), "C"},
  };
  for (const Case& c : cases) {
    Written w = Write(c.column, c.row, c.bytes);
    EXPECT_EQ(w.column, c.columnAfter) << c.what;
    EXPECT_EQ(w.row, c.rowAfter) << c.what;
    EXPECT_EQ(Trim(w.screen.RowText(c.row)), c.rowText) << c.what;
    EXPECT_EQ(Trim(w.screen.RowText(c.row + 1)), c.nextRowText) << c.what;
    // The hardware cursor follows the console's.
    EXPECT_EQ(w.screen.column, c.columnAfter) << c.what;
    EXPECT_EQ(w.screen.row, c.rowAfter) << c.what;
  }
}

TEST(Console, BellBeepsAndKeepsTheCursor) {
  Written w = Write(4, 6, "\a");
  EXPECT_EQ(w.beeps, 1);
  EXPECT_EQ(w.column, 4);
  // Column 4 of row 6 is still a blank in attribute 07h: the bell writes no cell.
  EXPECT_EQ(w.screen.cells[5 * 80 + 3], 0x0720);
}

TEST(Console, FullRowWrapsAndScrollsOnlyOnTheBottomRow) {
  std::string row80(80, '=');
  // The wrap comes as soon as column 80 is written, not with the next character, so the cursor is
  // already at column 1 of row 25.
  Written above = Write(1, 24, row80);
  EXPECT_EQ(above.column, 1);
  EXPECT_EQ(above.row, 25);
  EXPECT_EQ(above.screen.RowText(1)[0], 'A');  // no scroll
  EXPECT_EQ(above.screen.RowText(24), row80);

  // On the bottom row that same immediate wrap scrolls, and the full row ends up on row 24.
  Written bottom = Write(1, 25, row80);
  EXPECT_EQ(bottom.column, 1);
  EXPECT_EQ(bottom.row, 25);
  EXPECT_EQ(bottom.screen.RowText(1)[0], 'B');  // scrolled up one row
  EXPECT_EQ(bottom.screen.RowText(24), row80);
  EXPECT_EQ(bottom.screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(bottom.screen.AttributeAt(1, 25), 0x1E);  // the new row in TextAttribute

  Written newline = Write(7, 25, "\r\n");
  EXPECT_EQ(newline.screen.RowText(1)[0], 'B');
  EXPECT_EQ(newline.column, 1);
  EXPECT_EQ(newline.row, 25);
}

TEST(Console, MoveCursorOutsideTheWindowChangesNothing) {
  struct Case {
    uint8_t column, row;
  } cases[] = {{0, 5}, {81, 5}, {1, 26}, {1, 0}, {255, 255}};
  for (const Case& c : cases) {
    TestMachine t;
    t.RunProcedure([&] {
      StartConsole();
      MoveCursor(10, 10);
      // A bad coordinate rejects the whole move: (0, 5) must not change the row to 5 either.
      MoveCursor(c.column, c.row);
      EXPECT_EQ(CursorColumn(), 10);
      EXPECT_EQ(CursorRow(), 10);
    });
  }
}

TEST(Console, ClearsUseTheAttribute) {
  TestMachine t;
  t.RunProcedure([] {
    StartConsole();
    TextAttribute = 0x4E;
    MoveCursor(75, 3);
    ClearToEndOfRow();
    EXPECT_EQ(CursorColumn(), 75);
  });
  Snapshot s = t.Take();
  // Column 75 is cell 74 of its row, so cell 73 lies just before the cleared part and keeps its
  // old attribute.
  EXPECT_EQ(s.cells[2 * 80 + 73], 0x0720);
  for (int c = 74; c < 80; ++c) EXPECT_EQ(s.cells[2 * 80 + c], 0x4E20) << c;
  EXPECT_EQ(s.cells[3 * 80], 0x0720);

  // The console is not started again here, so ClearWindow works on the screen left by the first
  // procedure.
  t.RunProcedure([] {
    TextAttribute = 0x17;
    ClearWindow();
  });
  s = t.Take();
  // Stops at the first wrong cell rather than reporting up to 2000 of them.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(s.cells[i], 0x1720) << i;
  EXPECT_EQ(s.cells[2000], 0x0720);  // the row below the window is not the console's
  EXPECT_EQ(s.column, 1);
  EXPECT_EQ(s.row, 1);
}

// The lowest value has no positive counterpart in 32 bits, so negating it before taking digits
// would overflow. It is written as a subtraction because 2147483648 does not fit an int.
TEST(Console, WriteNumber) {
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-5, "-5"},
               {10000, "10000"},
               {2147483647, "2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) {
    TestMachine t;
    t.RunProcedure([&] {
      StartConsole();
      WriteNumber(c.value);
    });
    std::string row = t.Take().RowText(1);
    EXPECT_EQ(row.substr(0, row.find(' ')), c.text);
  }
}

// The attribute comes from the cell's high byte without its top bit: 9F41h gives 1Fh. Text modes 3
// and 7 are kept along with the cursor; mode 13h is replaced by mode 3, so the cursor starts at
// (1,1) in attribute 07h.
TEST(Console, StartTakesTheAttributeUnderTheCursorAndKeepsTheScreen) {
  struct Case {
    uint8_t mode;
    uint16_t cell;
    uint8_t attribute;
    bool modeSet;
  } cases[] = {{3, 0x9F41, 0x1F, false},
               {3, 0x0720, 0x07, false},
               {7, 0x7041, 0x70, false},
               {0x13, 0x9F41, 0x07, true}};
  for (const Case& c : cases) {
    TestMachine t;
    // The screen as another program left it: a cell under the cursor at (5,3).
    uint8_t* cell = t.machine().MemoryAt(0xB800, (2 * 80 + 4) * 2, 2);
    cell[0] = (uint8_t)c.cell;
    cell[1] = (uint8_t)(c.cell >> 8);
    // The BIOS data area keeps the cursor as column then row, counted from 0: 4 and 2 mean (5,3).
    // The byte at 49h is the video mode.
    uint8_t* position = t.machine().MemoryAt(0x0040, 0x50, 2);
    position[0] = 4;
    position[1] = 2;
    t.machine().MemoryAt(0x0040, 0x49, 1)[0] = c.mode;
    t.RunProcedure([&] {
      StartConsole();
      EXPECT_EQ(TextAttribute, c.attribute) << (int)c.mode;
      EXPECT_EQ(CursorColumn(), c.modeSet ? 1 : 5);
      EXPECT_EQ(CursorRow(), c.modeSet ? 1 : 3);
    });
    EXPECT_EQ(t.machine().videoMode(), c.modeSet ? 3 : c.mode);
  }
}

TEST(Console, ReadKeyCodeGivesExtendedKeysInTwoReads) {
  TestMachine t;
  // 0000h (Ctrl+Break's code, or a key without one) is a key without a
  // character code whose scan code is 0: it must not take the next key as
  // its second half.
  t.QueueKeys({"Down", "x", "0x00", "End", "0x00", "Esc"});
  std::vector<int> codes;
  t.RunProcedure([&] {
    StartConsole();
    for (int i = 0; i < 9; ++i) codes.push_back(ReadKeyCode());
  });
  // Down, 0000h, End and the second 0000h take two reads each and x takes one, nine in all, so Esc
  // stays unread.
  EXPECT_EQ(codes, (std::vector<int>{0, 0x50, 'x', 0, 0, 0, 0x4F, 0, 0}));
  // A pending scan code is no new keystroke.
  EXPECT_EQ(t.keySnapshots().size(), 5u);
}

TEST(Console, BreakEndsAtTheNextReadOrWrite) {
  struct Case {
    const char* what;
    void (*act)();
  } cases[] = {
      {"key read", [] { ReadKeyCode(); }},     {"text", [] { WriteText((const uint8_t*)"x", 1); }},
      {"number", [] { WriteNumber(1); }},      {"clear to end of row", [] { ClearToEndOfRow(); }},
      {"clear window", [] { ClearWindow(); }},
  };
  for (const Case& c : cases) {
    TestMachine t;
    int code = t.RunProcedure([&] {
      StartConsole();
      MoveCursor(3, 7);
      // Typed before the break, so the key read must end the run instead of returning this 'a'.
      t.machine().PushKey('a');
      t.machine().PressBreak();
      c.act();
    });
    EXPECT_EQ(code, 255) << c.what;
    Snapshot s = t.Take();
    // "^C" goes in at the cursor, column 3, and a new line follows. It appears on the screen but
    // not in standard output.
    EXPECT_EQ(s.RowText(7).substr(2, 3), "^C ") << c.what;
    EXPECT_EQ(s.column, 1) << c.what;
    EXPECT_EQ(s.row, 8) << c.what;
    EXPECT_EQ(t.run().standardOutput, "") << c.what;
    EXPECT_TRUE(t.keySnapshots().empty()) << c.what;  // keys typed ahead dropped, none asked for
  }
}
