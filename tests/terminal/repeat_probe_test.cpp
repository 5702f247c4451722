/*
 * Checks a probe that prints a character, asks the terminal to repeat it once and tells from the
 * reported cursor column whether that happened. After puts a fresh probe through one Ask and feeds
 * it the cursor reports in order; the tests compare the bytes sent and the verdict reached.
 */
#include "platform/host/frontends/terminal/repeat_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char DoubleLine[] = "\xe2\x95\x90";

struct Verdict {
  bool settled, repeat, onlyAscii;
};

// The probe's verdict after the reports, in order; glyph as for Ask.
Verdict After(const std::string& glyph, const std::vector<CursorReport>& reports) {
  RepeatProbe probe;
  probe.Ask(TerminalCodes(), glyph);
  bool settled = false;
  // Take stands left of || so that it still runs once settled is true; the other way round, the
  // late answers would not reach the probe.
  for (const CursorReport& r : reports) settled = probe.Take(r) || settled;
  return {settled, probe.repeat(), probe.onlyAscii()};
}

}  // namespace

TEST(RepeatProbe, AsksOnRowTwoWithEachCharacterRepeatedOnce) {
  RepeatProbe probe;
  EXPECT_EQ(probe.Ask(TerminalCodes(), DoubleLine),
            std::string("\x1b[?6l\x1b(B\x1b[2H-\x1b[b\x1b[6n") + DoubleLine + "\x1b[b\x1b[6n");
  EXPECT_EQ(probe.Ask(TerminalCodes(), ""), "\x1b[?6l\x1b(B\x1b[2H-\x1b[b\x1b[6n");
}

TEST(RepeatProbe, RepeatsWhatTheCursorShowsRepeated) {
  // Columns count from 1: a dash and its repeat leave the cursor at column 3, a lone dash at 2.
  // The glyph is measured from there: 3 to 5 is a repeat, 3 to 4 is none, and 3 to 7, two wide
  // glyphs, is not accepted as one.
  struct Case {
    const char* name;
    std::string glyph;
    std::vector<CursorReport> reports;
    Verdict verdict;
  } cases[] = {
      {"every character repeated", DoubleLine, {{2, 3}, {2, 5}}, {true, true, false}},
      {"ASCII only (tmux)", DoubleLine, {{2, 3}, {2, 4}}, {true, true, true}},
      {"none (GNU screen)", DoubleLine, {{2, 2}, {2, 3}}, {true, false, true}},
      {"7-bit glyphs: ASCII asked alone", "", {{2, 3}}, {true, true, true}},
      {"no answer yet", DoubleLine, {}, {false, false, false}},
      {"one answer of two", DoubleLine, {{2, 3}}, {false, true, true}},
      {"another row", DoubleLine, {{5, 3}, {5, 5}}, {true, false, true}},
      {"a column no repeat explains", DoubleLine, {{2, 9}, {2, 11}}, {true, false, true}},
      {"a wide glyph", DoubleLine, {{2, 3}, {2, 7}}, {true, true, true}},
      {"late answers change nothing",
       DoubleLine,
       {{2, 3}, {2, 4}, {2, 3}, {2, 5}},
       {true, true, true}},
  };
  for (const Case& c : cases) {
    Verdict v = After(c.glyph, c.reports);
    EXPECT_EQ(v.settled, c.verdict.settled) << c.name;
    EXPECT_EQ(v.repeat, c.verdict.repeat) << c.name;
    EXPECT_EQ(v.onlyAscii, c.verdict.onlyAscii) << c.name;
  }
}
