#include "platform/host/keys/key_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/host/keys/pc_keys.h"
#include "platform/host/stop/stop_request.h"
#include "platform/system.h"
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

// Keys beyond the BIOS's 15-key buffer wait in the queue and go in as the
// program takes keys: none lost, in order, the display asked once.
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
// not taken after it, those after it are.
TEST(KeyPath, ABreakDropsTheKeysTypedBeforeIt) {
  TestMachine t;
  KeyPath& keys = t.link().keys();
  for (int i = 0; i < 5; ++i) keys.Type(PcKey::Down);
  t.machine().TakeInput();
  for (int i = 0; i < 20; ++i) keys.Type(PcKey::Down);
  t.machine().TakeInput();
  EXPECT_EQ(t.machine().keysWaiting(), KeyBufferSize);
  EXPECT_TRUE(keys.waiting());
  keys.Press(0, true);
  keys.Press(PcKey::Up, false);
  t.machine().TakeInput();
  EXPECT_FALSE(keys.waiting());
  EXPECT_EQ(t.machine().keysWaiting(), 2);  // the break's 0000h, then Up
  EXPECT_EQ(t.machine().biosByte(BiosBreakFlag) & BiosBreakBit, BiosBreakBit);
}

// The ends a display queues are taken once it has returned, at once and
// once: an end with its code, a lost display with the break's code but
// neither the ^C a stop echoes nor a stop request, so that what runs after
// does not take it for a signal.
TEST(KeyPath, AnEndOrALostDisplayEndsTheRunAtOnce) {
  struct Case {
    const char* what;
    void (*queue)(KeyPath&);
    int code;
  } cases[] = {
      {"end", [](KeyPath& keys) { keys.End(42); }, 42},
      {"lost", [](KeyPath& keys) { keys.Lost(); }, BreakExitCode},
      {"end behind keys that wait",
       [](KeyPath& keys) {
         for (int i = 0; i < 20; ++i) keys.Type(PcKey::Down);
         keys.End(7);
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    class Ender : public ScriptDisplay {
     public:
      explicit Ender(void (*queue)(KeyPath&)) : queue_(queue) {}
      void WaitForKeys(Machine&, KeyPath& keys) override { queue_(keys); }
      void (*queue_)(KeyPath&);
    } ender(c.queue);
    TestMachine t(DefaultHeapBytes, &ender);
    bool after = false;
    EXPECT_EQ(t.RunProcedure([&] {
      StartConsole();
      SystemArmBreakHook();
      ReadKeyCode();
      after = true;
    }),
              c.code);
    EXPECT_FALSE(after);
    EXPECT_FALSE(t.link().keys().ending());
    EXPECT_FALSE(StopRequested());
    EXPECT_EQ(t.Take().RowText(1).substr(0, 2), "  ");
  }
}

// A look for a key with nothing queued asks the display once, and sees
// what it queued in the same call.
TEST(KeyPath, ALookForAKeyPollsTheDisplayOnce) {
  struct Case {
    bool types;
    bool found;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    class Poller : public ScriptDisplay {
     public:
      explicit Poller(bool types) : types_(types) {}
      void PollKeys(Machine&, KeyPath& keys) override {
        ++polls;
        if (types_) keys.Type(PcKey::ForAscii('x'));
      }
      bool types_;
      int polls = 0;
    } poller(c.types);
    TestMachine t(DefaultHeapBytes, &poller);
    Registers r = {};
    r.ax = 0x0100;
    t.RunProcedure([&] { CallInterrupt(KeyboardService, r); });
    EXPECT_EQ(poller.polls, 1);
    EXPECT_EQ(!(r.flags & ZeroFlag), c.found);
    if (c.found) {
      EXPECT_EQ(r.ax & 0xFF, 'x');
    }
  }
}

// A host layer in front of the program: it sees what the display queues
// (a resize too), keeps what it wants (a find prompt's '/' and what is
// typed after it, up to Enter) and gives the program keys of its own
// instead.
class FindPrompt : public InputHook {
 public:
  bool Intercept(const InputEvent& event, KeyPath& keys) override {
    seen.push_back(event.kind);
    if (event.kind != InputEvent::Kind::Key) return false;
    uint8_t ch = (uint8_t)event.key;
    if (!open_) {
      open_ = ch == '/';
      return open_;
    }
    if (ch == '\r') {
      open_ = false;
      keys.Inject({InputEvent::Kind::Key, PcKey::PgDn, 0, nullptr});
    }
    return true;
  }
  std::vector<InputEvent::Kind> seen;

 private:
  bool open_ = false;
};

TEST(KeyPath, AHookTakesKeysBeforeTheProgramAndGivesItOthers) {
  class Typist : public ScriptDisplay {
   public:
    void WaitForKeys(Machine&, KeyPath& keys) override {
      for (char ch : std::string("a/fox\rb")) {
        taken.push_back(keys.Type(PcKey::ForAscii((uint8_t)ch)));
        if (ch == 'a') keys.Resized();  // seen by the layer, never by the program
      }
    }
    std::vector<bool> taken;
  } typist;
  TestMachine t(DefaultHeapBytes, &typist);
  FindPrompt prompt;
  t.link().keys().SetHook(&prompt);
  std::vector<uint16_t> read;
  t.RunProcedure([&] {
    for (int i = 0; i < 3; ++i) {
      Registers r = {};
      r.ax = 0x1000;
      CallInterrupt(KeyboardService, r);
      read.push_back(r.ax);
    }
  });
  EXPECT_EQ(read, (std::vector<uint16_t>{PcKey::ForAscii('a'), PcKey::PgDn, PcKey::ForAscii('b')}));
  EXPECT_EQ(typist.taken, (std::vector<bool>{true, false, false, false, false, false, true}));
  EXPECT_EQ(prompt.seen[1], InputEvent::Kind::Resize);
  t.link().keys().Break();
  EXPECT_EQ(prompt.seen.back(), InputEvent::Kind::Break);
}

// A layer that would keep everything keeps the keys, but not what the run
// must take at once: the break is pressed, the end ends the run.
TEST(KeyPath, NoHookKeepsABreakOrAnEnd) {
  class Greedy : public InputHook {
    bool Intercept(const InputEvent&, KeyPath&) override { return true; }
  } greedy;
  class BreakThenEnd : public ScriptDisplay {
    void WaitForKeys(Machine&, KeyPath& keys) override {
      if (asked_++) {  // the end was kept: past the hook, to fail rather than hang
        keys.Inject({InputEvent::Kind::End, 0, -5, nullptr});
        return;
      }
      EXPECT_FALSE(keys.Type(PcKey::Down));
      keys.Break();
      keys.End(9);
    }
    int asked_ = 0;
  } display;
  TestMachine t(DefaultHeapBytes, &display);
  t.link().keys().SetHook(&greedy);
  EXPECT_EQ(t.RunProcedure([] { ReadKeyCode(); }), 9);
  EXPECT_EQ(t.machine().biosByte(BiosBreakFlag) & BiosBreakBit, BiosBreakBit);
  EXPECT_EQ(t.machine().keysWaiting(), 1);  // the break's 0000h, no Down
}

}  // namespace
