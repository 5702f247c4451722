/*
 * Wraps each numbered transition in a palette step that runs before the effect. HideScreen fills
 * the saved copy that ShowScreen writes back, so a hide must come first.
 */
#include "effects/transitions.h"

#include "effects/char_height.h"
#include "effects/collapse.h"
#include "effects/palette_fades.h"
#include "effects/row_wipes.h"
#include "platform/console.h"
#include "platform/video_bios.h"

void HideScreen(uint8_t effect) {
  // Saving after FadeOut would store the darkened colours instead.
  SavePalette();
  switch (effect) {
    case HideEffect::Fade:
      FadeOut();
      break;
    case HideEffect::WipeFromMiddle:
      WipeFromMiddle();
      break;
    case HideEffect::WipeFromEdges:
      WipeFromEdges();
      break;
    case HideEffect::WipeInterlaced:
      WipeInterlaced();
      break;
    case HideEffect::SquashRows:
      CharHeightEffect(1);
      break;
    case HideEffect::Collapse:
      CollapseScreen();
      break;
    default:  // PaletteOnly, 0 and 8 to 255: the palette step alone
      break;
  }
}

void ShowScreen(uint8_t effect) {
  RestorePalette();
  switch (effect) {
    case ShowEffect::Fade:
      FadeIn();
      break;
    case ShowEffect::GrowRows:
      // The squash leaves the BIOS height byte alone, so it still gives the full height: 16 ends
      // at field 15.
      CharHeightEffect(0);
      break;
    default:  // PaletteOnly, 0 and 4 to 255: the palette step alone
      break;
  }
}
