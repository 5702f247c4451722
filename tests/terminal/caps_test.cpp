#include <gtest/gtest.h>

#include <string>

#include "platform/host/frontends/terminal/terminal_caps.h"

namespace {

// Entries of the terminfo database every Debian system has (ncurses-base).
TEST(TerminalCaps, ReadFromTheTerminfoEntry) {
  struct Case {
    const char* term;
    bool known, cursorAddressing;
    const char* smacs;
    const char* enacs;
    const char* acscStart;    // the first pairs of acsc
    const char* refusal;      // a piece of the refusal, "" when the viewer can run
    bool lastColumnKeepsRow;  // xenl, or no automatic margins
  };
  const Case cases[] = {
      {"xterm", true, true, "\x1b(0", "", "``aaffgg", "", true},
      {"tmux-256color", true, true, "\x0e", "\x1b(B\x1b)0", "++,,--..", "", true},
      {"vt100", true, true, "\x0e", "\x1b(B\x1b)0", "``aaffgg", "", true},
      // Automatic margins without xenl: the last column wraps at once.
      {"dumb", true, false, "", "", "", "'dumb' (TERM) cannot place the cursor", false},
      {"no-such-terminal", false, false, "", "", "", "not in the terminfo database", false},
      {"", false, false, "", "", "", "TERM is not set", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalCaps caps = ReadTerminalCaps(c.term, -1);
    EXPECT_EQ(caps.known, c.known);
    EXPECT_EQ(caps.cursorAddressing, c.cursorAddressing);
    EXPECT_EQ(caps.lastColumnKeepsRow, c.lastColumnKeepsRow);
    EXPECT_EQ(caps.enterAlternate, c.smacs);
    EXPECT_EQ(caps.enableAlternate, c.enacs);
    EXPECT_EQ(caps.acsc.substr(0, std::string(c.acscStart).size()), c.acscStart);
    std::string refusal = TerminalRefusal(caps);
    if (*c.refusal) {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("such as xterm"), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(refusal, "");
    }
  }
}

TEST(TerminalCaps, RepeatOnlyWhereTheTerminalHasIt) {
  // The character is sent once and the sequence repeats it, so its count is one less: 5 gives x
  // and then 4 more.
  EXPECT_EQ(RepeatSequence(ReadTerminalCaps("xterm", -1), 'x', 5), "x\x1b[4b");
  EXPECT_EQ(RepeatSequence(ReadTerminalCaps("xterm", -1), 'x', 0), "");
  // Empty means that no repeat is available, here because the vt100 entry has none.
  EXPECT_EQ(RepeatSequence(ReadTerminalCaps("vt100", -1), 'x', 5), "");
}

}  // namespace
