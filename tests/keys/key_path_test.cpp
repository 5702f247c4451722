#include "platform/host/frontends/key_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host/keys/pc_keys.h"
#include "tests/support/test_machine.h"

namespace {

// A display that gives a burst of keys (a paste, a wheel, a held key) at
// its first key wait, and counts how often it is asked.
class Burst : public ScriptDisplay {
 public:
  explicit Burst(int count) : count_(count) {}
  void WaitForKeys(Machine&, KeyPath& keys) override {
    ++waits_;
    for (int i = 0; i < count_; ++i) keys.Type(PcKey::ForAscii((uint8_t)('a' + i % 26)));
    count_ = 0;
  }
  int waits() const { return waits_; }

 private:
  int count_;
  int waits_ = 0;
};

// Keys beyond the BIOS's 15-key buffer wait in the key path and go in as
// the program takes keys: none lost, in order, the display asked once.
TEST(KeyPath, ABurstBeyondTheBufferReachesTheProgramWhole) {
  for (int burst : {1, 15, 16, 40}) {
    SCOPED_TRACE(burst);
    Burst display(burst);
    TestMachine t(DefaultHeapBytes, &display);
    std::string read;
    t.RunProcedure([&] {
      for (int i = 0; i < burst; ++i) read.push_back((char)ReadKeyCode());
    });
    std::string want;
    for (int i = 0; i < burst; ++i) want.push_back((char)('a' + i % 26));
    EXPECT_EQ(read, want);
    EXPECT_EQ(display.waits(), 1);
    EXPECT_EQ(t.link().keys().given(), burst);
  }
}

// Ctrl+Break empties the buffer and the keys waiting beyond it, as the
// keyboard's handler empties its buffer: keys typed before the break are
// not taken after it.
TEST(KeyPath, ABreakDropsTheKeysTypedBeforeIt) {
  TestMachine t;
  KeyPath& keys = t.link().keys();
  for (int i = 0; i < 20; ++i) keys.Type(PcKey::Down);
  EXPECT_TRUE(keys.waiting());
  keys.Press(0, true);
  EXPECT_FALSE(keys.waiting());
  EXPECT_EQ(t.machine().keysWaiting(), 1);  // the break's 0000h alone
  keys.Press(PcKey::Up, false);
  EXPECT_EQ(t.machine().keysWaiting(), 2);
}

// An end the display asks for is taken once it has returned, with its
// exit code, and only once.
TEST(KeyPath, AnEndAskedForEndsTheRunWithItsCode) {
  class Ender : public ScriptDisplay {
    void WaitForKeys(Machine&, KeyPath& keys) override { keys.EndRun(42); }
  } ender;
  TestMachine t(DefaultHeapBytes, &ender);
  bool after = false;
  EXPECT_EQ(t.RunProcedure([&] {
    ReadKeyCode();
    after = true;
  }),
            42);
  EXPECT_FALSE(after);
  EXPECT_FALSE(t.link().keys().ending());
}

}  // namespace
