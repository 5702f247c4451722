// The palette side of the screen effects: one saved copy of the 256-entry
// DAC palette, and fades to black and back, one intensity unit per frame.
#pragma once
#include <stdint.h>

#include "platform/video_bios.h"

constexpr int FadeSteps = 64;

// 6-bit red, green, blue of every DAC entry, as last read back.
extern uint8_t SavedPalette[256][3];

void SavePalette();
void RestorePalette();
void FadeOut();
void FadeIn();
