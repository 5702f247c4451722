// Which terminals get hyperlinks, and that a URL goes out in one only where
// none of its bytes could end the sequence or begin another.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/host/frontends/terminal/terminal_links.h"

namespace {

// The lookup sees only the variables a row lists; any other reads as unset. tmuxSays is the answer
// tmux would give if asked, so the rows for GNU screen in VTE and --no-links set it to true and
// still expect no links: there the answer must have no say.
struct EnvCase {
  const char* what;
  std::map<std::string, std::string> environment;
  bool tmuxSays;
  LinkChoice choice;
  bool links;
};

TEST(Hyperlinks, ShownWhereTheTerminalIsKnownToShowThem) {
  const EnvCase cases[] = {
      {"VTE 0.50", {{"VTE_VERSION", "5000"}}, false, LinkChoice::Auto, true},
      {"VTE 0.48", {{"VTE_VERSION", "4803"}}, false, LinkChoice::Auto, false},
      {"VTE_VERSION not a number", {{"VTE_VERSION", "x"}}, false, LinkChoice::Auto, false},
      {"kitty", {{"KITTY_WINDOW_ID", "3"}}, false, LinkChoice::Auto, true},
      {"kitty's TERM", {{"TERM", "xterm-kitty"}}, false, LinkChoice::Auto, true},
      {"WezTerm", {{"TERM_PROGRAM", "WezTerm"}}, false, LinkChoice::Auto, true},
      {"foot", {{"TERM", "foot"}}, false, LinkChoice::Auto, true},
      {"iTerm2", {{"TERM_PROGRAM", "iTerm.app"}}, false, LinkChoice::Auto, true},
      {"Windows Terminal", {{"WT_SESSION", "abc"}}, false, LinkChoice::Auto, true},
      {"plain xterm", {{"TERM", "xterm-256color"}}, false, LinkChoice::Auto, false},
      {"GNU screen in VTE",
       {{"VTE_VERSION", "7600"}, {"STY", "1.x"}},
       true,
       LinkChoice::Auto,
       false},
      {"tmux that passes them", {{"TMUX", "/tmp/t,1,0"}}, true, LinkChoice::Auto, true},
      {"tmux that does not, in VTE",
       {{"TMUX", "/tmp/t,1,0"}, {"VTE_VERSION", "7600"}},
       false,
       LinkChoice::Auto,
       false},
      {"--links in screen", {{"STY", "1.x"}}, false, LinkChoice::On, true},
      {"--no-links in VTE", {{"VTE_VERSION", "7600"}}, true, LinkChoice::Off, false},
  };
  for (const EnvCase& c : cases) {
    bool asked = false;
    bool links = TerminalShowsLinks(
        c.choice,
        [&](const char* name) {
          // An absent name gives nullptr, as getenv does; a present one points into the row's own
          // map, which outlives the call.
          auto found = c.environment.find(name);
          return found == c.environment.end() ? nullptr : found->second.c_str();
        },
        [&] {
          // Records the call itself, since an answer of false and no question at all can lead to
          // the same result.
          asked = true;
          return c.tmuxSays;
        });
    EXPECT_EQ(links, c.links) << c.what;
    // tmux is asked only where it decides.
    EXPECT_EQ(asked, c.choice == LinkChoice::Auto && c.environment.count("TMUX") &&
                         !c.environment.count("STY"))
        << c.what;
  }
}

TEST(Hyperlinks, OnlyUrlsThatCannotFormASequenceGoOut) {
  std::string out;
  ASSERT_TRUE(AppendLinkStart("https://example.org/x?a=1;b=2", out));
  AppendLinkEnd(out);
  // The second sequence has an empty URL, which ends the link. The semicolon inside the URL goes
  // out unescaped: the URL is the last field, so no separator has to be found after it.
  EXPECT_EQ(out, "\x1b]8;;https://example.org/x?a=1;b=2\x1b\\\x1b]8;;\x1b\\");
  const std::string refused[] = {
      "",
      "http://x/\x1b\\",
      "http://x/\x07",
      "http://x/\x9c",  // ST in 8-bit controls
      "http://x/ y",
      "http://x/\x7f",
      "http://x/" + std::string(1992, 'a'),  // 2,001 characters
  };
  for (const std::string& url : refused) {
    std::string none;
    EXPECT_FALSE(AppendLinkStart(url, none)) << url;
    // A refusal adds nothing to the buffer, not even the opening ESC.
    EXPECT_EQ(none, "");
  }
  // The prefix is 9 characters, so 1,991 more make 2,000, the longest accepted; the last refused
  // URL is one longer.
  std::string longest;
  EXPECT_TRUE(AppendLinkStart("http://x/" + std::string(1991, 'a'), longest));
}

}  // namespace
