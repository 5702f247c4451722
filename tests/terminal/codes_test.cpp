#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/host/frontends/terminal/terminal_codes.h"
#include "platform/host/frontends/terminal/terminal_presenter.h"
#include "tests/support/test_machine.h"

namespace {

template <typename Code>
std::string Spelled(Code code) {
  std::string out;
  return code(out) ? out : "(none)";
}

// Entries of the terminfo database every Debian system has (ncurses-base):
// the ECMA-48 ones in their shortest spelling, padding never sent, others
// in the entry's own sequences, and what an entry lacks left out.
TEST(TerminalCodes, SequencesComeFromTheEntry) {
  struct Case {
    const char* term;
    const char* move;  // to row 3, column 7 (0-based)
    const char* home;
    bool regions;
    const char* region;  // rows 1 to 23
    const char* whole;   // the whole screen of 25 rows
    const char *reverseIndex, *eraseToEnd, *eraseChars, *right, *insertLines;
    bool repeats;
    const char* pen;  // colours 100 on 200 of 256
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b[4;8H", "\x1b[H", true, "\x1b[2;24r", "\x1b[r", "\x1bM", "\x1b[K",
       "\x1b[5X", "\x1b[C", "\x1b[3L", true, "\x1b[38;5;100;48;5;200m"},
      // Padding ($<5>) stripped, so the ECMA-48 forms remain; no ech, il, rep.
      {"vt100", "\x1b[4;8H", "\x1b[H", true, "\x1b[2;24r", "\x1b[r", "\x1bM", "\x1b[K", "(none)",
       "\x1b[C", "(none)", false, "\x1b[38;5;100;48;5;200m"},
      // Eight colours: its setaf cannot name 100, so the ECMA-48 form.
      {"linux", "\x1b[4;8H", "\x1b[H", true, "\x1b[2;24r", "\x1b[r", "\x1bM", "\x1b[K", "\x1b[5X",
       "\x1b[C", "\x1b[3L", false, "\x1b[38;5;100;48;5;200m"},
      // No scroll region at all.
      {"ansi", "\x1b[4;8H", "\x1b[H", false, "", "", "(none)", "\x1b[K", "\x1b[5X", "\x1b[C",
       "\x1b[3L", true, "\x1b[38;5;100;48;5;200m"},
      // Nothing of ECMA-48: its own cursor address, no region, no moves by count.
      {"vt52", "\x1bY#'", "\x1bY  ", false, "", "", "\x1bI", "\x1bK", "(none)", "(none)", "(none)",
       false, "\x1b[38;5;100;48;5;200m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalCaps caps = ReadTerminalCaps(c.term, -1);
    ASSERT_TRUE(caps.known);
    TerminalCodes codes(caps);
    std::string move, home;
    codes.MoveTo(3, 7, move);
    codes.MoveTo(0, 0, home);
    EXPECT_EQ(move, c.move);
    EXPECT_EQ(home, c.home);
    EXPECT_EQ(codes.regions(), c.regions);
    if (c.regions) {
      std::string region, whole;
      codes.Region(1, 23, 25, region);
      codes.Region(0, 24, 25, whole);
      EXPECT_EQ(region, c.region);
      EXPECT_EQ(whole, c.whole);
    }
    EXPECT_EQ(Spelled([&](std::string& o) { return codes.ReverseIndex(o); }), c.reverseIndex);
    EXPECT_EQ(Spelled([&](std::string& o) { return codes.EraseToEnd(o); }), c.eraseToEnd);
    EXPECT_EQ(Spelled([&](std::string& o) { return codes.EraseChars(5, o); }), c.eraseChars);
    EXPECT_EQ(Spelled([&](std::string& o) { return codes.Right(1, o); }), c.right);
    EXPECT_EQ(Spelled([&](std::string& o) { return codes.InsertLines(3, o); }), c.insertLines);
    EXPECT_EQ(codes.repeats(), c.repeats);
    std::string pen;
    uint32_t fg = 100, bg = 200;
    codes.Pen(ColourDepth::Palette256, &fg, &bg, pen);
    EXPECT_EQ(pen, c.pen);
  }
}

// A terminal with none of the ECMA-48 moves gets none: the page and the
// scroll after Down go out in the entry's cursor addresses, without a
// scroll region the terminal would not know.
TEST(TerminalCodes, ThePresenterUsesOnlyWhatTheEntryHas) {
  TestMachine t;
  const uint8_t* dac = t.machine().dac();
  TerminalCaps caps = ReadTerminalCaps("vt52", -1);
  TerminalPresenter presenter(ColourDepth::Palette256, {false, false}, TerminalCodes(caps));
  auto page = [&](int top) {
    TerminalScreen p;
    for (int r = 0; r < PictureRows; ++r) {
      for (int c = 0; c < PictureColumns; ++c) {
        bool text = r > 0 && r < 24 && c < 20;
        uint8_t code = (uint8_t)(text ? 'a' + (top + r) % 26 : ' ');
        p.cells[r][c] = ComposeCell((uint16_t)(0x0700 | code), dac, ColourDepth::Palette256);
      }
    }
    return p;
  };
  std::string first, down;
  presenter.Present(page(0), first);
  presenter.Present(page(1), down);
  const std::regex ecmaMove("\x1b\\[[0-9;]*[HrCDABGKXLMb]");
  EXPECT_FALSE(std::regex_search(down, ecmaMove));
  EXPECT_NE(down.find("\x1bY"), std::string::npos);
  EXPECT_EQ(first.find("\x1b[2;"), std::string::npos);  // no region set
}

}  // namespace
