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

// Each hide transition, named, with the show that makes the screen usable
// again after it; blanksText: the hide overwrites the text, so a page is
// drawn again once it is shown.
struct TransitionPair {
  uint8_t hide;
  const char* name;
  uint8_t show;
  bool blanksText;
};
constexpr TransitionPair TransitionPairs[] = {
    {HideEffect::Fade, "fade to black", ShowEffect::Fade, false},
    {HideEffect::PaletteOnly, "palette saved, nothing else", ShowEffect::PaletteOnly, false},
    {HideEffect::WipeFromMiddle, "wipe from the middle", ShowEffect::PaletteOnly, true},
    {HideEffect::WipeFromEdges, "wipe from the edges", ShowEffect::PaletteOnly, true},
    {HideEffect::WipeInterlaced, "interlaced wipe", ShowEffect::PaletteOnly, true},
    {HideEffect::SquashRows, "squash the character rows", ShowEffect::GrowRows, false},
    {HideEffect::Collapse, "collapse into the middle row", ShowEffect::PaletteOnly, true},
};
constexpr int TransitionPairCount = sizeof TransitionPairs / sizeof TransitionPairs[0];

// Every hide saves the palette in force first; every show puts it back.
void HideScreen(uint8_t effect);
void ShowScreen(uint8_t effect);
