// The DAC's 6-bit values as the 8-bit colour every display of the host is
// given: the DAC's output is linear from 0 to full scale, so a value v of
// 0-63 stands for v * 255 / 63, rounded to the nearest.
#pragma once
#include <cstdint>

constexpr int DacLevels = 64;
constexpr int DacMaximum = DacLevels - 1;

// One 6-bit value (the upper two bits are ignored, as the DAC does) as 0-255.
constexpr uint8_t DacLevel8(uint8_t value) {
  return (uint8_t)(((value & DacMaximum) * 255 + DacMaximum / 2) / DacMaximum);
}

// A DAC entry of three 6-bit values as 0x00RRGGBB.
constexpr uint32_t DacRgb(const uint8_t* rgb6) {
  return (uint32_t)DacLevel8(rgb6[0]) << 16 | (uint32_t)DacLevel8(rgb6[1]) << 8 |
         DacLevel8(rgb6[2]);
}
