#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host/frontends/terminal/terminal_input.h"
#include "tests/support/test_machine.h"

// A burst of keys larger than the BIOS buffer (a paste, a held key) loses
// none: what does not fit waits and goes in, in order, as the buffer empties.
TEST(TerminalInput, KeysBeyondTheBiosBufferWaitTheirTurn) {
  TestMachine t;
  TerminalInput input;
  KeyPath& keys = t.link().keys();
  constexpr int Burst = 40;
  std::string bytes;
  for (int i = 0; i < Burst; ++i) bytes += i % 3 ? "\x1b[B" : "\x1b[A";
  ASSERT_TRUE(input.Take(bytes, keys));
  t.machine().TakeInput();
  EXPECT_EQ(t.machine().keysWaiting(), KeyBufferSize);
  EXPECT_TRUE(keys.waiting());

  std::vector<uint8_t> scans;
  for (int round = 0; round < Burst && (keys.waiting() || t.machine().keysWaiting()); ++round) {
    t.RunProcedure([&] {
      while (t.machine().keysWaiting()) {
        EXPECT_EQ(ReadKeyCode(), 0);  // an extended key: its scan code follows
        scans.push_back(ReadKeyCode());
      }
    });
    t.machine().TakeInput();
  }
  ASSERT_EQ(scans.size(), (size_t)Burst);
  for (int i = 0; i < Burst; ++i) EXPECT_EQ(scans[i], i % 3 ? ScanDown : ScanUp) << i;
  EXPECT_FALSE(keys.waiting());
}
