#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "effects/palette_fades.h"
#include "effects/transitions.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "tests/effects/screen_fixture.h"
#include "tests/support/test_machine.h"

namespace {

// What a transition did, as the screen and clock show it.
struct Outcome {
  uint64_t us = 0;  // virtual time taken
  bool textChanged = false;
  uint8_t field = 15;     // maximum scan line field at the end
  bool darkened = false;  // DAC entries 1-255 black at the end
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{us " << o.us << ", text " << (o.textChanged ? "changed" : "same") << ", field "
             << (int)o.field << (o.darkened ? ", dark" : "") << "}";
}

Outcome Observe(TestMachine& t, const Snapshot& before) {
  Snapshot after = t.Take();
  Outcome o;
  o.us = after.us - before.us;
  o.textChanged = after.cells != before.cells;
  o.field = after.crtc9 & 0x1F;
  o.darkened =
      std::vector<uint8_t>(after.dac.begin() + 3, after.dac.end()) == std::vector<uint8_t>(765, 0);
  return o;
}

// The DAC of a machine as it starts.
std::vector<uint8_t> StartDac() {
  Clock clock(false);
  Machine fresh(clock);
  return std::vector<uint8_t>(fresh.dac(), fresh.dac() + 768);
}

uint64_t UsAtFrame(uint64_t frame) { return Clock::FrameStart(frame) / 1000; }

}  // namespace

TEST(TransitionSelection, EveryHideNumber) {
  // The numbers with a transition; every other number does the palette step alone.
  const std::map<int, Outcome> transitions = {
      {HideEffect::Fade, {UsAtFrame(64), false, 15, true}},  // 64 frames
      {HideEffect::WipeFromMiddle, {550000, true, 15, false}},
      {HideEffect::WipeFromEdges, {600000, true, 15, false}},
      {HideEffect::WipeInterlaced, {1150000, true, 15, false}},
      {HideEffect::SquashRows, {UsAtFrame(15), false, 1, false}},  // 15 frames
      {HideEffect::Collapse, {500000, true, 15, false}},
  };
  for (int number = 0; number <= 255; ++number) {
    auto found = transitions.find(number);
    const Outcome expected = found == transitions.end() ? Outcome{} : found->second;
    TestMachine t;
    t.RunProcedure([] {
      StartConsole();
      MarkScreen();
    });
    Snapshot before = t.Take();
    t.RunProcedure([&] { HideScreen((uint8_t)number); });
    EXPECT_EQ(Observe(t, before), expected) << "hide " << number;
    // The palette in force is saved, whatever the number.
    EXPECT_EQ(std::vector<uint8_t>(&SavedPalette[0][0], &SavedPalette[0][0] + 768), before.dac)
        << "hide " << number;
  }
}

TEST(TransitionSelection, EveryShowNumber) {
  // Shown after a squash, with entry 1 changed since the palette was saved:
  // every number brings the saved palette back at once.
  const Outcome grow{UsAtFrame(30) - UsAtFrame(15), false, 15, false};
  const Outcome fade{UsAtFrame(79) - UsAtFrame(15), false, 1, false};
  const Outcome nothing{0, false, 1, false};
  for (int number = 0; number <= 255; ++number) {
    Outcome expected = number == ShowEffect::Fade       ? fade
                       : number == ShowEffect::GrowRows ? grow
                                                        : nothing;
    TestMachine t;
    t.RunProcedure([] {
      StartConsole();
      MarkScreen();
      HideScreen(HideEffect::SquashRows);
      WriteDacEntry(1, 63, 63, 63);
    });
    Snapshot before = t.Take();
    t.RunProcedure([&] { ShowScreen((uint8_t)number); });
    EXPECT_EQ(Observe(t, before), expected) << "show " << number;
    EXPECT_EQ(t.Take().dac, StartDac()) << "show " << number;
  }
}
