/*
 * Saves, restores and fades the DAC palette through SavedPalette. SavePalette fills that copy, and
 * RestorePalette and FadeIn read it, so a save must come first. FadeOut works from the live DAC
 * entries alone.
 */
#include "effects/palette_fades.h"

#include "platform/video_bios.h"

uint8_t SavedPalette[256][3];

void SavePalette() {
  // A uint8_t counter would wrap from 255 to 0 and never end the loop.
  for (int16_t entry = 0; entry <= 255; ++entry) {
    uint8_t* saved = SavedPalette[entry];
    ReadDacEntry((uint8_t)entry, saved[0], saved[1], saved[2]);
  }
}

void RestorePalette() {
  for (int16_t entry = 0; entry <= 255; ++entry) {
    const uint8_t* saved = SavedPalette[entry];
    WriteDacEntry((uint8_t)entry, saved[0], saved[1], saved[2]);
  }
}

static uint8_t Lower(uint8_t component) { return component > 0 ? (uint8_t)(component - 1) : 0; }

// Stops at the target and never lowers: 62 with target 63 becomes 63, then stays.
static uint8_t Raise(uint8_t component, uint8_t target) {
  return component < target ? (uint8_t)(component + 1) : component;
}

// Entry 0, the usual background and border, keeps its colour.
void FadeOut() {
  // The brightest component, 63, reaches 0 after 63 steps; the last pass changes nothing.
  for (int16_t step = 1; step <= FadeSteps; ++step) {
    WaitRetrace();
    for (int16_t entry = 1; entry <= 255; ++entry) {
      uint8_t red, green, blue;
      ReadDacEntry((uint8_t)entry, red, green, blue);
      WriteDacEntry((uint8_t)entry, Lower(red), Lower(green), Lower(blue));
    }
  }
}

void FadeIn() {
  for (int16_t step = 1; step <= FadeSteps; ++step) {
    WaitRetrace();
    for (int16_t entry = 0; entry <= 255; ++entry) {
      uint8_t red, green, blue;
      ReadDacEntry((uint8_t)entry, red, green, blue);
      const uint8_t* saved = SavedPalette[entry];
      WriteDacEntry((uint8_t)entry, Raise(red, saved[0]), Raise(green, saved[1]),
                    Raise(blue, saved[2]));
    }
  }
}
