// Hide and show transitions chosen by effect number.
#pragma once
#include <stdint.h>

// The effect numbers. Any number without an effect of its own does what
// PaletteOnly does: the palette saved (hide) or put back (show) alone.
namespace HideEffect {
enum : uint8_t {
  Fade = 1,  // to black, 64 frames
  PaletteOnly = 2,
  WipeFromMiddle = 3,  // rows blanked outward from the middle
  WipeFromEdges = 4,   // rows blanked inward from the edges
  WipeInterlaced = 5,  // odd rows, then even rows
  SquashRows = 6,      // the character cells shrunk to two scan lines
  Collapse = 7,        // the screen folded into its middle row
};
}  // namespace HideEffect
namespace ShowEffect {
enum : uint8_t {
  Fade = 1,  // from black to the saved palette, 64 frames
  PaletteOnly = 2,
  GrowRows = 3,  // the character cells back to full height
};
}  // namespace ShowEffect

// Every hide saves the palette in force first; every show puts it back.
void HideScreen(uint8_t effect);
void ShowScreen(uint8_t effect);

// The console's window cleared in the current attribute.
void ClearScreen();
