/*
 * Checks the stepping of the CRTC's maximum-scan-line field, which squashes or grows the text
 * rows, by the port accesses made and the virtual time they take. Each test runs the effect inside
 * RunProcedure on a fresh TestMachine. Where accesses matter, a Probe records them, and its list
 * is cleared after the setup so that the setup's own writes are not counted. RegisterWrites then
 * turns the list into values and frames to compare with the expected steps.
 */
#include "effects/char_height.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "effects/palette_fades.h"
#include "platform/hardware.h"
#include "platform/video_bios.h"
#include "tests/effects/probes.h"
#include "tests/support/test_machine.h"

namespace {

// The index port selects the register that the data port reaches, so the order matters. The
// register stays selected afterwards.
void SetRegister(uint8_t value) {
  WritePort(CrtcIndex, CrtcMaxScanLine);
  WritePort(CrtcData, value);
}

std::string Hex(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// One write of the maximum-scan-line register: its value and the frame
// whose retrace it came at.
struct Step {
  uint8_t value;
  uint64_t frame;
  bool atRetraceStart;
};

// Keeps the writes to the data port, whichever register is selected; index writes and reads are
// passed over. The frame is the last one that began at or before the write: at exactly
// FrameStart(3) it is 3 and at a retrace start, one nanosecond earlier it is 2 and not.
std::vector<Step> RegisterWrites(const Probe& probe) {
  std::vector<Step> steps;
  for (const PortAccess& a : probe.ports) {
    if (!a.write || a.port != CrtcData) continue;
    uint64_t frame = 0;
    while (Clock::FrameStart(frame + 1) <= a.ns) ++frame;
    steps.push_back({a.value, frame, Clock::FrameStart(frame) == a.ns});
  }
  return steps;
}

// Both ends are included, in either direction: Range(15, 1) counts down, Range(1, 1) is a single
// value.
std::vector<uint8_t> Range(int from, int to) {
  std::vector<uint8_t> values;
  for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1) {
    values.push_back((uint8_t)v);
  }
  return values;
}

}  // namespace

TEST(CharHeight, SetMaxScanLineWritesTheFieldAtTheNextRetraceStartKeepingBits5To7) {
  for (uint8_t before :
       {uint8_t{0x4F}, uint8_t{0xAF}, uint8_t{0xE0}, uint8_t{0x00}, uint8_t{0x3F}}) {
    for (uint8_t value : {uint8_t{1}, uint8_t{15}, uint8_t{31}}) {
      SCOPED_TRACE("register " + Hex(before) + ", value " + std::to_string(value));
      TestMachine t;
      Probe probe;
      uint8_t result = 0;
      t.RunProcedure([&] {
        SetRegister(before);
        BiosWait(5000);  // from the middle of frame 0
        probe.ports.clear();
        result = SetMaxScanLine(value);
      });
      // AFh with value 1 becomes A1h: the upper three bits stay, the lower five are replaced. This
      // is why the register must be read before it is written.
      const uint8_t after = (uint8_t)((before & 0xE0) | value);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(probe.RegisterAccesses(), "w3D4=09 r3D5 w3D5=" + Hex(after));
      EXPECT_EQ(t.machine().crtc(9), after);
      // The clock stands at the very start of the retrace, so nothing waits after the write.
      EXPECT_EQ(t.clock().ns(), Clock::FrameStart(1));
      ASSERT_EQ(RegisterWrites(probe).size(), 1u);
      EXPECT_TRUE(RegisterWrites(probe)[0].atRetraceStart);
    }
  }
}

// A retrace already under way does not count, which keeps successive calls a whole frame apart.
TEST(CharHeight, SetMaxScanLineDuringARetraceWaitsForTheNextOne) {
  TestMachine t;
  t.RunProcedure([] {
    WaitRetrace();  // now at the start of frame 1's retrace
    SetMaxScanLine(7);
  });
  EXPECT_EQ(t.clock().ns(), Clock::FrameStart(2));
  EXPECT_EQ(t.machine().crtc(9), 0x47);
}

TEST(CharHeight, SetMaxScanLineRefusesZeroAndAbove31WithoutWaitOrAccess) {
  for (uint8_t value : {uint8_t{0}, uint8_t{32}, uint8_t{33}, uint8_t{128}, uint8_t{255}}) {
    SCOPED_TRACE(std::to_string(value));
    TestMachine t;
    Probe probe;
    uint8_t result = 0;
    t.RunProcedure([&] {
      SetRegister(0xAF);
      // An empty access list then also shows that a refused value leaves the caller's register
      // selected.
      WritePort(CrtcIndex, 0x0A);  // another register selected
      probe.ports.clear();
      result = SetMaxScanLine(value);
    });
    EXPECT_EQ(result, 255);
    EXPECT_TRUE(probe.ports.empty()) << probe.RegisterAccesses();
    EXPECT_EQ(t.clock().ns(), 0u);
    EXPECT_EQ(t.machine().crtc(9), 0xAF);
  }
}

// The full field is the height byte less one, in 8 bits: 16 gives 15, and 0 wraps to 255. A squash
// counts from there down to 1, a grow from 1 up to it.
TEST(CharHeight, EffectStepsOneFieldValueAFrame) {
  struct Case {
    uint8_t height;  // the BIOS character-height byte
    uint8_t squash;
    std::vector<uint8_t> values;  // written, one a frame
  } cases[] = {
      {16, 1, Range(15, 1)},
      {16, 0, Range(1, 15)},
      {16, 0x80, Range(15, 1)},  // any non-zero flag squashes
      {9, 1, Range(8, 1)},
      {9, 0, Range(1, 8)},
      {2, 0, {1}},
      {1, 1, {}},  // a full field of 0: nothing to do
      {1, 0, {}},
      {0, 1, Range(31, 1)},  // a full field of 255: the steps above 31 refused at once
      {0, 0, Range(1, 31)},
  };
  constexpr uint8_t Before = 0xAF;  // field 15, bits 5 and 7 set
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height) + ", squash " + std::to_string(c.squash));
    TestMachine t;
    Probe probe;
    t.RunProcedure([&] {
      SetRegister(Before);
      WriteMemoryByte(BiosDataSegment, BiosCharHeight, c.height);
      probe.ports.clear();
      CharHeightEffect(c.squash);
    });
    std::vector<Step> steps = RegisterWrites(probe);
    ASSERT_EQ(steps.size(), c.values.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].value, 0xA0 | c.values[i]) << "step " << i + 1;
      // For height 0 this shows that the refused steps take no time: 255 down to 32 pass at once,
      // and 31 is still written in frame 1.
      EXPECT_EQ(steps[i].frame, i + 1) << "step " << i + 1;
      EXPECT_TRUE(steps[i].atRetraceStart) << "step " << i + 1;
    }
    EXPECT_EQ(t.machine().frame(), c.values.size());
    EXPECT_EQ(t.machine().crtc(9), c.values.empty() ? Before : 0xA0 | c.values.back());
    if (c.values.empty()) {
      EXPECT_TRUE(probe.ports.empty());
    }
  }
}

TEST(CharHeight, HeightIsReadAtEachCall) {
  TestMachine t;
  Probe probe;
  t.RunProcedure([] {
    CharHeightEffect(1);
    CharHeightEffect(0);
  });
  EXPECT_EQ(t.machine().crtc(9), 0x4F);  // squash then grow: back at full height
  // 15 steps down and 15 up at the starting height.
  EXPECT_EQ(RegisterWrites(probe).size(), 30u);
  t.RunProcedure([] {
    WriteMemoryByte(BiosDataSegment, BiosCharHeight, 9);
    CharHeightEffect(0);
  });
  // Height 9 adds 8 steps, 1 to 8, and the field ends at 8. A height remembered from the first
  // calls would have added 15.
  EXPECT_EQ(RegisterWrites(probe).size(), 38u);
  EXPECT_EQ(t.machine().crtc(9), 0x48);
}
