/*
 * Checks the palette fades, the screen transitions that use them and a few screen services on an
 * emulated PC. A typical test sets up the DAC, runs the code through Measure to learn how many
 * frames and microseconds it took, and compares palettes before and after. A palette is a flat
 * list of 768 bytes, red, green and blue for each of 256 entries, so entry n begins at 3 * n. The
 * saved palette is shared state, which the tests expect to be black on a new TestMachine.
 */
#include "effects/palette_fades.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "effects/transitions.h"
#include "platform/hardware.h"
#include "tests/effects/probes.h"
#include "tests/support/test_machine.h"

namespace {

using Dac = std::vector<uint8_t>;

Dac ReadDac(TestMachine& t) { return Dac(t.machine().dac(), t.machine().dac() + 768); }

void SetDac(const Dac& dac) {
  for (int i = 0; i < 256; ++i)
    WriteDacEntry((uint8_t)i, dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]);
}

// A palette with every component value 0 to 63 somewhere.
Dac Varied() {
  Dac dac(768);
  // 7 and 64 have no common factor, so any 64 components in a row hold each value once; entry 1,
  // for example, is 21, 28, 35.
  for (int i = 0; i < 768; ++i) dac[i] = (uint8_t)((i * 7) % 64);
  return dac;
}

struct Timed {
  uint64_t frames;
  uint64_t us;
};

// Works from differences, so time spent on the same machine before the call does not count.
Timed Measure(TestMachine& t, const std::function<void()>& fn) {
  uint64_t frame = t.machine().frame(), ns = t.clock().ns();
  t.RunProcedure(fn);
  return {t.machine().frame() - frame, (t.clock().ns() - ns) / 1000};
}

}  // namespace

TEST(Fades, FadeOutBlacksEveryEntryButZeroIn64Frames) {
  // The black palette shows that the fade's length does not depend on the colours, and 63 is the
  // highest value a component can have.
  for (const Dac& start : {Varied(), Dac(768, 0), Dac(768, 63)}) {
    TestMachine t;
    t.RunProcedure([&] { SetDac(start); });
    Timed time = Measure(t, FadeOut);
    EXPECT_EQ(time.frames, 64u);
    Dac end = ReadDac(t);
    // Entry 0 keeps its colour; the other 255 entries make up the 765 zeros.
    EXPECT_EQ(Dac(end.begin(), end.begin() + 3), Dac(start.begin(), start.begin() + 3));
    EXPECT_EQ(Dac(end.begin() + 3, end.end()), Dac(765, 0));
  }
}

TEST(Fades, EachStepStartsAtARetraceStart) {
  TestMachine t;
  // A wait from the middle of a frame ends at the next retrace start; a wait
  // during a retrace first lets it end.
  t.RunProcedure([&] {
    WaitRetrace();
    EXPECT_EQ(t.clock().ns(), Clock::FrameStart(1));
    WaitRetrace();
    EXPECT_EQ(t.clock().ns(), Clock::FrameStart(2));
  });
  Timed fade = Measure(t, FadeIn);
  EXPECT_EQ(fade.frames, 64u);
  // The two waits above ended at frame 2, and 64 steps of one frame each lead to 66.
  EXPECT_EQ(t.clock().ns(), Clock::FrameStart(66));
  // 64 frames of the 70.087 Hz clock.
  EXPECT_NEAR((double)fade.us, 64e6 / 70.087, 1.0);
  // A wait that begins in a retrace whose start it did not see also waits
  // for the next one.
  t.RunProcedure([&] {
    ReadPort(InputStatus);  // seen outside a retrace
    // The clock is still at frame 66. One long BIOS wait carries it to halfway through the retrace
    // of frame 70, with no status read on the way that could notice the retrace begin.
    uint64_t inRetrace = Clock::FrameStart(70) + RetraceNs / 2;
    BiosWait((uint32_t)((inRetrace - t.clock().ns()) / 1000));
    // Guards the setup: the wait was rounded down to whole microseconds, and the check below means
    // nothing unless it ended inside the retrace.
    ASSERT_TRUE(t.clock().InRetrace());
    WaitRetrace();
    EXPECT_EQ(t.clock().ns(), Clock::FrameStart(71));
  });
}

TEST(Fades, FadeInRaisesTowardTheSavedPaletteAndNeverLowers) {
  TestMachine t;
  t.RunProcedure([] {
    WriteDacEntry(1, 10, 20, 30);
    WriteDacEntry(2, 63, 63, 63);
    SavePalette();
    WriteDacEntry(1, 0, 25, 30);  // red below, green above, blue equal
    WriteDacEntry(2, 0, 0, 0);
    FadeIn();
  });
  Dac dac = ReadDac(t);
  // Red rises from 0 to the saved 10, green stays at 25 above the saved 20, and blue already
  // equals 30.
  EXPECT_EQ(Dac(dac.begin() + 3, dac.begin() + 9), (Dac{10, 25, 30, 63, 63, 63}));
}

TEST(Fades, FadeInWithNothingSavedChangesNothing) {
  TestMachine t;
  Dac before = ReadDac(t);
  Timed time = Measure(t, FadeIn);
  // The target is black and a fade in only raises, so nothing changes, yet the full 64 frames
  // pass.
  EXPECT_EQ(time.frames, 64u);
  EXPECT_EQ(ReadDac(t), before);
}

TEST(Fades, SaveAndRestore) {
  TestMachine t;
  Dac varied = Varied();
  // Restore before any save: all black.
  t.RunProcedure(RestorePalette);
  EXPECT_EQ(ReadDac(t), Dac(768, 0));
  // Save then restore: as it was, and no frame waited for.
  t.RunProcedure([&] { SetDac(varied); });
  Timed time = Measure(t, [] {
    SavePalette();
    RestorePalette();
  });
  EXPECT_EQ(time.frames, 0u);
  EXPECT_EQ(ReadDac(t), varied);
  EXPECT_EQ(0, std::memcmp(SavedPalette, varied.data(), 768));
}

TEST(Transitions, ShowOneAfterHideOneBringsTheColoursBackAtOnceThenWaits64Frames) {
  TestMachine t;
  Dac start = ReadDac(t);
  Timed hide = Measure(t, [] { HideScreen(HideEffect::Fade); });
  EXPECT_EQ(hide.frames, 64u);
  Probe probe;
  Timed show = Measure(t, [] { ShowScreen(ShowEffect::Fade); });
  EXPECT_EQ(show.frames, 64u);
  EXPECT_EQ(ReadDac(t), start);
  // Every entry is back before the first wait for a retrace; after it, the
  // fade writes each component as it already is.
  size_t at = 0;
  int restored = 0;
  // Stops at the first poll of the retrace status; the second loop goes on from the same position.
  for (; at < probe.ports.size() && probe.ports[at].port != InputStatus; ++at) {
    restored += probe.ports[at].write && probe.ports[at].port == DacData;
  }
  EXPECT_EQ(restored, 768);
  size_t component = 0;
  int changed = 0, written = 0;
  for (; at < probe.ports.size(); ++at) {
    const PortAccess& access = probe.ports[at];
    if (!access.write) continue;
    // Follows the DAC's own counter: selecting entry 5 moves to component 15, and each data write
    // then moves on by one.
    if (access.port == DacWriteIndex) component = 3u * access.value;
    if (access.port == DacData) {
      ASSERT_LT(component, start.size());
      changed += access.value != start[component++];
      ++written;
    }
  }
  // Each of the 64 steps writes all 768 components, whether they change or not.
  EXPECT_EQ(written, 64 * 768);
  EXPECT_EQ(changed, 0);
}

TEST(Transitions, HidingTwiceSavesTheBlackPalette) {
  TestMachine t;
  Dac start = ReadDac(t);
  t.RunProcedure([] {
    HideScreen(HideEffect::Fade);
    // The second hide saves what the first one left, black except for entry 0, so the original
    // colours can no longer be brought back.
    HideScreen(HideEffect::Fade);
    ShowScreen(ShowEffect::PaletteOnly);
  });
  Dac dac = ReadDac(t);
  EXPECT_EQ(Dac(dac.begin(), dac.begin() + 3), Dac(start.begin(), start.begin() + 3));
  EXPECT_EQ(Dac(dac.begin() + 3, dac.end()), Dac(765, 0));
}

TEST(Transitions, NumbersWithoutATransitionDoOnlyThePaletteStep) {
  for (int effect : {0, 2, 8, 9, 100, 255}) {
    TestMachine t;
    Dac varied = Varied();
    t.RunProcedure([&] { SetDac(varied); });
    Snapshot before = t.Take();
    Timed time = Measure(t, [&] { HideScreen((uint8_t)effect); });
    Snapshot after = t.Take();
    EXPECT_EQ(time.frames, 0u) << effect;
    EXPECT_EQ(after.cells, before.cells) << effect;
    EXPECT_EQ(after.dac, before.dac) << effect;
    // For HideScreen the palette step is the save, which leaves the DAC itself as it was.
    EXPECT_EQ(0, std::memcmp(SavedPalette, varied.data(), 768)) << effect;
  }
  for (int effect : {0, 2, 4, 5, 200, 255}) {
    TestMachine t;
    Timed time = Measure(t, [&] { ShowScreen((uint8_t)effect); });
    EXPECT_EQ(time.frames, 0u) << effect;
    // For ShowScreen the palette step is the restore, so here even entry 0 turns black.
    EXPECT_EQ(ReadDac(t), Dac(768, 0)) << effect;  // nothing saved yet: black
  }
}

TEST(ScreenServices, DelayAndCursor) {
  struct Case {
    uint16_t ms;
    uint64_t us;
  } cases[] = {{0, 0}, {50, 50000}, {65535, 65535000}};
  for (const Case& c : cases) {
    TestMachine t;
    Timed time = Measure(t, [&] { DelayMs(c.ms); });
    EXPECT_EQ(time.us, c.us) << c.ms;
  }
  TestMachine t;
  t.RunProcedure(HideCursor);
  EXPECT_EQ(t.machine().cursorShape(), 0x2000);
  EXPECT_FALSE(t.machine().cursorVisible());
  t.RunProcedure(ShowCursor);
  EXPECT_EQ(t.machine().cursorShape(), 0x0607);
  EXPECT_TRUE(t.machine().cursorVisible());
}
