// The emulated adapter against the VGA's documented behaviour: what a
// program sees through the ports and the BIOS.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hardware.h"
#include "platform/video_bios.h"
#include "tests/support/test_machine.h"

namespace {

struct PortStep {
  bool write;
  uint16_t port;
  uint8_t value;  // written, or expected when read
};

void Replay(Machine& m, const std::vector<PortStep>& steps, const char* what) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const PortStep& s = steps[i];
    if (s.write) {
      m.WritePort(s.port, s.value);
    } else {
      EXPECT_EQ(m.ReadPort(s.port), s.value) << what << ", step " << i;
    }
  }
}

}  // namespace

TEST(Dac, PortSequences) {
  struct Case {
    const char* what;
    std::vector<PortStep> steps;
  } cases[] = {
      {"a written entry reads back, 6 bits kept",
       {{true, 0x3C8, 5},
        {true, 0x3C9, 0xC1},
        {true, 0x3C9, 2},
        {true, 0x3C9, 63},
        {true, 0x3C7, 5},
        {false, 0x3C9, 1},
        {false, 0x3C9, 2},
        {false, 0x3C9, 63}}},
      {"writes move on to the next entry, 255 wraps to 0",
       {{true, 0x3C8, 255},
        {true, 0x3C9, 1},
        {true, 0x3C9, 1},
        {true, 0x3C9, 1},
        {true, 0x3C9, 7},
        {true, 0x3C9, 8},
        {true, 0x3C9, 9},
        {false, 0x3C8, 1},
        {true, 0x3C7, 0},
        {false, 0x3C9, 7},
        {false, 0x3C9, 8},
        {false, 0x3C9, 9}}},
      {"reads move on to the next entry",
       {{true, 0x3C7, 7},
        {false, 0x3C9, 0x2A},
        {false, 0x3C9, 0x2A},
        {false, 0x3C9, 0x2A},
        {false, 0x3C9, 0x00},
        {false, 0x3C9, 0x00},
        {false, 0x3C9, 0x15}}},
      {"a new index drops a half-written entry",
       {{true, 0x3C8, 1},
        {true, 0x3C9, 9},
        {true, 0x3C9, 9},
        {true, 0x3C8, 2},
        {true, 0x3C7, 1},
        {false, 0x3C9, 0x00},
        {false, 0x3C9, 0x00},
        {false, 0x3C9, 0x2A}}},
      {"the state port tells the last index written",
       {{true, 0x3C7, 0}, {false, 0x3C7, 0x03}, {true, 0x3C8, 0}, {false, 0x3C7, 0x00}}},
  };
  for (const Case& c : cases) {
    TestMachine t;
    Replay(t.machine(), c.steps, c.what);
  }
}

TEST(Crtc, RegistersBehindIndexAndData) {
  TestMachine t;
  Replay(t.machine(),
         {{true, 0x3D4, 0x09},
          {false, 0x3D5, 0x4F},
          {true, 0x3D5, 0x41},
          {false, 0x3D5, 0x41},
          {false, 0x3D4, 0x09},
          {true, 0x3D4, 0x30},
          {false, 0x3D5, 0xFF},
          {true, 0x3D5, 0x12}},
         "CRTC");
  EXPECT_EQ(t.machine().crtc(0x09), 0x41);
}

TEST(InputStatus, RetraceStartsOncePerFrameAndLastsTwoLines) {
  TestMachine t;
  Machine& m = t.machine();
  // Polls that find nothing changed move time to the next edge.
  using Poll = std::pair<uint8_t, uint64_t>;  // the retrace bit, and when it was seen
  const std::vector<Poll> expected = {
      {0, 0},
      {8, Clock::FrameStart(1)},
      {0, Clock::FrameStart(1) + RetraceNs},
      {8, Clock::FrameStart(2)},
      {0, Clock::FrameStart(2) + RetraceNs},
      {8, Clock::FrameStart(3)},
  };
  std::vector<Poll> seen;
  for (size_t i = 0; i < expected.size(); ++i) {
    uint8_t status = m.ReadPort(0x3DA) & 0x08;
    seen.push_back({status, t.clock().ns()});
  }
  EXPECT_EQ(seen, expected);
  EXPECT_NEAR((double)Clock::FrameStart(70087), 1000e9, 1e3);  // 70.087 frames a second
}

// A display that takes a millisecond to draw at every wait, longer than the
// retrace lasts.
class SlowDisplay : public MachineLink {
 public:
  explicit SlowDisplay(Machine& machine) : machine_(machine) {}
  void Present() override { machine_.clock().AdvanceTo(machine_.clock().ns() + DrawNs); }
  void WaitForKeys() override {}
  void PollKeys() override {}
  void Bell() override {}
  static constexpr uint64_t DrawNs = 1000000;

 private:
  Machine& machine_;
};

TEST(InputStatus, ADisplaySlowerThanTheRetraceMissesNoFrame) {
  TestMachine t;
  Machine& m = t.machine();
  SlowDisplay slow(m);
  m.SetLink(&slow);
  // A wait for the retrace's start, as the fades do: while in it, then until
  // it, with a tenth of a millisecond between the two (longer than the
  // retrace, as a late wake of the real clock may be).
  constexpr uint64_t BetweenNs = 100000;
  std::vector<uint64_t> starts;
  for (int frame = 1; frame <= 5; ++frame) {
    while (m.ReadPort(0x3DA) & 0x08) {
    }
    t.clock().AdvanceTo(t.clock().ns() + BetweenNs);
    while (!(m.ReadPort(0x3DA) & 0x08)) {
    }
    starts.push_back(t.clock().ns());
  }
  m.SetLink(&t.link());
  const std::vector<uint64_t> expected = {Clock::FrameStart(1), Clock::FrameStart(2),
                                          Clock::FrameStart(3), Clock::FrameStart(4),
                                          Clock::FrameStart(5)};
  EXPECT_EQ(starts, expected);
}

TEST(VideoBios, ModeSetAndFontLoad) {
  TestMachine t;
  Machine& m = t.machine();
  t.RunProcedure([] {
    WriteScreenCell(5, 0x1F41);
    SetCursorPosition(10, 3);
    SetCursorShape(0x2000);
    static uint8_t glyphs[8 * 256];
    LoadUserFont(glyphs, 256, 0, 0, 8);
  });
  EXPECT_EQ(m.biosByte(BiosCharHeight), 8);
  EXPECT_EQ(m.biosByte(BiosScreenRowsLessOne), 49);
  EXPECT_EQ(m.crtc(0x09), 0x47);  // bits 5-7 kept
  EXPECT_FALSE(m.cursorVisible());
  t.RunProcedure([] { SetVideoMode(3); });
  EXPECT_EQ(m.cell(5), 0x0720);
  EXPECT_EQ(m.cell(TextMemoryCells - 1), 0x0720);
  EXPECT_EQ(m.biosByte(BiosCharHeight), 16);
  EXPECT_EQ(m.crtc(0x09), 0x4F);
  EXPECT_EQ(m.cursorShape(), 0x0607);
  EXPECT_EQ(m.crtc(0x0A), 0x0D);  // the underline at the bottom of a 16-line cell
  EXPECT_EQ(m.crtc(0x0B), 0x0E);
  EXPECT_EQ(m.cursorColumn(), 0);
  EXPECT_EQ(m.cursorRow(), 0);
  // Attribute 08h's colour, DAC entry 38h, and entry 64 on black.
  EXPECT_EQ(std::vector<uint8_t>(m.dac() + 3 * 0x38, m.dac() + 3 * 0x39),
            (std::vector<uint8_t>{0x15, 0x15, 0x15}));
  EXPECT_EQ(std::vector<uint8_t>(m.dac() + 3 * 64, m.dac() + 3 * 65),
            (std::vector<uint8_t>{0, 0, 0}));
}

TEST(KeyboardBios, BufferHoldsFifteenKeysAndBreakEmptiesIt) {
  TestMachine t;
  Machine& m = t.machine();
  int stored = 0;
  for (int i = 0; i < 20; ++i) stored += m.PushKey((uint16_t)('a' + i));
  EXPECT_EQ(stored, 15);
  m.PressBreak();
  EXPECT_EQ(m.biosByte(BiosBreakFlag) & 0x80, 0x80);
  Registers r = {};
  r.ax = 0x0000;
  t.RunProcedure([&] { CallInterrupt(KeyboardService, r); });
  EXPECT_EQ(r.ax, 0x0000);  // the break's empty key
  r.ax = 0x0100;
  t.RunProcedure([&] { CallInterrupt(KeyboardService, r); });
  EXPECT_TRUE(r.flags & ZeroFlag);
}

TEST(KeyboardBios, StandardFunctionsDropEnhancedOnlyKeysAndGiveGreyKeysAsZero) {
  struct Case {
    uint8_t function;
    std::vector<uint16_t> pushed;
    uint16_t given;
  } cases[] = {
      {0x00, {0x8600, 0x1E61}, 0x1E61},                            // F12 dropped unseen
      {0x01, {0x8500, 0x5000}, 0x5000},                            // F11 dropped by a look too
      {0x10, {0x8600, 0x1E61}, 0x8600}, {0x00, {0x48E0}, 0x4800},  // grey Up
      {0x01, {0x48E0}, 0x4800},         {0x10, {0x48E0}, 0x48E0},
      {0x00, {0x00E0}, 0x00E0},  // the character E0h itself, typed with Alt
  };
  for (const Case& c : cases) {
    TestMachine t;
    for (uint16_t key : c.pushed) t.machine().PushKey(key);
    Registers r = {};
    r.ax = (uint16_t)(c.function << 8);
    t.RunProcedure([&] { CallInterrupt(KeyboardService, r); });
    EXPECT_EQ(r.ax, c.given) << "function " << (int)c.function << ", first key " << c.pushed[0];
  }
}
