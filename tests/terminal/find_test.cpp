// The terminal's find layer on the run's input: what it keeps from the
// program, what it gives the program in its place, and what it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_find.h"
#include "platform/host/keys/pc_keys.h"

namespace {

// 100 lines, "WORD" on lines 60 and 90; the page as the program leaves it.
class Lines : public HeldLines {
 public:
  int total() const override { return 100; }
  int top() const override { return top_; }
  std::string line(int n) const override {
    return n == 60 ? "LINE 60 THE WORD" : n == 90 ? "LINE 90 a word" : "LINE";
  }
  int top_ = 1;
};

struct FindRun {
  Lines lines;
  TerminalFind find;
  KeyPath keys;
  FindRun() {
    find.UseLines(&lines);
    keys.SetHook(&find);
  }
  // The keys the program gets for typed, each taken (its page moved as
  // they say) before the next is typed.
  std::vector<uint16_t> Type(const std::vector<uint16_t>& typed) {
    std::vector<uint16_t> given;
    for (uint16_t key : typed) Take(key, given);
    return given;
  }
  void Take(uint16_t key, std::vector<uint16_t>& given) {
    keys.Type(key);
    InputEvent event;
    while (keys.Take(event, true)) {
      given.push_back(event.key);
      if (event.key == PcKey::PgDn) lines.top_ += 23;
      if (event.key == PcKey::Down) lines.top_ += 1;
      if (event.key == PcKey::PgUp) lines.top_ -= 23;
      if (event.key == PcKey::Up) lines.top_ -= 1;
      if (lines.top_ > 78) lines.top_ = 78;
      if (lines.top_ < 1) lines.top_ = 1;
    }
  }
};

std::vector<uint16_t> Typed(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(PcKey::ForAscii((uint8_t)c));
  return keys;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const uint16_t PgDn = PcKey::PgDn, Down = PcKey::Down, Up = PcKey::Up;
const std::vector<uint16_t> ToLine60 = {PgDn, PgDn, Down, Down, Down, Down, Down, Down,
                                        Down, Down, Down, Down, Down, Down, Down};

TEST(TerminalFind, KeepsItsKeysAndGivesTheProgramItsOwn) {
  struct Case {
    const char* what;
    std::vector<uint16_t> typed, given;
    bool promptOpen;
    std::string promptLine;
  } cases[] = {
      {"a word found: the program's keys bring its line to the top", Typed("/word\r"), ToLine60,
       false, ""},
      {"case does not matter; Backspace erases", Typed("/WOx\x08RD\r"), ToLine60, false, ""},
      {"n finds the next, on the last page", Typed("/word\rn"),
       ToLine60 + std::vector<uint16_t>(18, Down), false, ""},
      {"no match: a word in the prompt, the page kept",
       Typed("/zzz\r"),
       {},
       true,
       "/zzz  (not found)"},
      {"Esc leaves the prompt, not the viewer",
       Typed("/wo") + std::vector<uint16_t>{PcKey::Esc},
       {},
       false,
       ""},
      {"an empty word closes the prompt", Typed("/\r"), {}, false, ""},
      {"Ctrl+C is PgDn, prompt or not",
       std::vector<uint16_t>{PcKey::CtrlLetter('C')} + Typed("/wo") +
           std::vector<uint16_t>{PcKey::CtrlLetter('C')},
       {PcKey::CtrlLetter('C'), PcKey::CtrlLetter('C')},
       false,
       ""},
      {"Up in the prompt closes it and moves the page",
       Typed("/w") + std::vector<uint16_t>{Up},
       {Up},
       false,
       ""},
      {"n and F3 without a word are the program's",
       Typed("n") + std::vector<uint16_t>{PcKey::Function(3)},
       Typed("n") + std::vector<uint16_t>{PcKey::Function(3)}, false, ""},
      {"the prompt open", Typed("/wor"), {}, true, "/wor"},
  };
  for (const Case& c : cases) {
    FindRun run;
    EXPECT_EQ(run.Type(c.typed), c.given) << c.what;
    EXPECT_EQ(run.find.promptOpen(), c.promptOpen) << c.what;
    if (c.promptOpen) {
      EXPECT_EQ(run.find.promptLine(), c.promptLine) << c.what;
    }
  }
}

TEST(TerminalFind, NextAndPreviousWalkTheMatchesAndTheHighlightFollows) {
  FindRun run;
  run.Type(Typed("/word\r"));
  PageFind::Match match;
  ASSERT_TRUE(run.find.MatchShown(match));
  EXPECT_EQ((std::vector<int>{match.row, match.column, match.length}),
            (std::vector<int>{1, 12, 4}));  // line 60 on the page's first row
  // F3: line 90, on the last page (top 78): row 1 + 12.
  run.Type({PcKey::Function(3)});
  ASSERT_TRUE(run.find.MatchShown(match));
  EXPECT_EQ((std::vector<int>{match.row, match.column}), (std::vector<int>{13, 10}));
  // Shift+F3 goes back to line 60, which is off the last page.
  EXPECT_EQ(run.Type({PcKey::ShiftFunction(3)}), std::vector<uint16_t>(18, Up));
  EXPECT_EQ(run.lines.top_, 60);
  EXPECT_EQ(run.Type(Typed("N")), std::vector<uint16_t>{});  // none before: the page stays
  // The page moved by the program's own keys: no highlight.
  run.Type({Down});
  EXPECT_FALSE(run.find.MatchShown(match));
}

}  // namespace
