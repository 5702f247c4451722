// Rasterising one frame of the emulated adapter: a full screen of varied
// cells in the built-in font, at the normal 16-line cells (crtc9 4Fh) and at
// the 2-line cells of a squash (41h: eight times the rows).
// Run: build/bench/raster_bench
#include <benchmark/benchmark.h>

#include "font/font_table.h"
#include "platform/hardware.h"
#include "platform/host/picture/raster.h"
#include "platform/video_bios.h"

namespace {

void FillScreen(Machine& machine, uint8_t crtc9) {
  LoadUserFont(FontTable.bytes, GlyphCount, 0, 0, 16);
  uint32_t seed = 12345;
  for (int i = 0; i < TextCells; ++i) {
    seed = seed * 1103515245u + 12345u;
    WriteMemoryWord(0xB800, (uint16_t)(2 * i), (uint16_t)(seed >> 8));
  }
  WritePort(0x3D4, 0x09);
  WritePort(0x3D5, crtc9);
  (void)machine;
}

// Dots only (what a display does each frame), or dots and then every
// pixel's colour (what a PNG file needs).
void RasteriseFrame(benchmark::State& state) {
  Clock clock(false);
  Machine machine(clock);
  SetCurrentMachine(&machine);
  FillScreen(machine, (uint8_t)state.range(0));
  Raster raster;
  uint64_t frame = 0;
  for (auto _ : state) {
    // A different DAC entry each frame, as in a fade, so nothing is skipped.
    WritePort(0x3C8, 0x07);
    for (int c = 0; c < 3; ++c) WritePort(0x3C9, (uint8_t)(frame & 63));
    benchmark::DoNotOptimize(raster.Draw(machine, BlinkPhaseAt(frame++)));
    if (state.range(1)) benchmark::DoNotOptimize(raster.pixels());
  }
  SetCurrentMachine(nullptr);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(RasteriseFrame)
    ->ArgNames({"crtc9", "colours"})
    ->Args({0x4F, 0})
    ->Args({0x41, 0})
    ->Args({0x4F, 1})
    ->Unit(benchmark::kMicrosecond);
