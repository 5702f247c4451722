// The keys --help, the manual page and the README list (key_help.h) do what
// the pager does with them: a key and its alias give the same command, and
// every named key gives a command of its own; the keys the displays take
// around the program are none of the program's.
#include "platform/host/programs/key_help.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/host/keys/pc_keys.h"
#include "tests/support/test_machine.h"
#include "viewer/pager.h"

namespace {

std::vector<std::string> Names(const char* list) {
  std::vector<std::string> names;
  std::string text = list ? list : "";
  size_t start = 0;
  while (!text.empty()) {
    size_t comma = text.find(", ", start);
    names.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return names;
}

uint8_t CommandOf(const std::string& key, const std::string& then = "") {
  TestMachine t;
  t.QueueKeys(then.empty() ? std::vector<std::string>{key} : std::vector<std::string>{key, then});
  uint8_t command = 0;
  t.RunProcedure([&] { command = ReadCommand(); });
  return command;
}

}  // namespace

TEST(KeyHelp, EachKeyAndItsAliasGiveOneCommandOfTheirOwn) {
  std::set<uint8_t> seen;
  for (const KeyHelpRow& row : ViewerKeys) {
    std::vector<std::string> keys = Names(row.keys), aliases = Names(row.aliases);
    SCOPED_TRACE(row.keys);
    if (row.aliases) {
      ASSERT_EQ(aliases.size(), keys.size());
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      uint8_t command = CommandOf(keys[i]);
      EXPECT_NE(command, 0) << keys[i];
      EXPECT_TRUE(seen.insert(command).second) << keys[i] << " listed twice";
      if (row.aliases) {
        EXPECT_EQ(CommandOf(aliases[i]), command) << aliases[i];
      }
    }
  }
  EXPECT_TRUE(seen.count(CommandEscape)) << "Esc, the way out, is listed";
}

TEST(KeyHelp, TheDisplaysKeysAreIgnoredByTheProgram) {
  int checked = 0;
  for (const HostKeyRow& row : HostKeys) {
    for (const std::string& key : Names(row.keys)) {
      // Keys with modifiers the PC keyboard's codes cannot name (Alt+Enter)
      // never reach the program.
      if (!PcKey::FromName(key)) continue;
      EXPECT_EQ(CommandOf(key, "Esc"), CommandEscape) << key << " is one of the program's keys";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}
