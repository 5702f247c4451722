#include "effects/transitions.h"

#include "effects/char_height.h"
#include "effects/collapse.h"
#include "effects/palette_fades.h"
#include "effects/row_wipes.h"
#include "platform/console.h"
#include "platform/video_bios.h"

void HideScreen(uint8_t effect) {
  SavePalette();
  switch (effect) {
    case 1:
      FadeOut();
      break;
    case 3:
      WipeFromMiddle();
      break;
    case 4:
      WipeFromEdges();
      break;
    case 5:
      WipeInterlaced();
      break;
    case 6:
      CharHeightEffect(1);
      break;
    case 7:
      CollapseScreen();
      break;
    default:  // 0, 2 and 8 to 255: the palette step alone
      break;
  }
}

void ShowScreen(uint8_t effect) {
  RestorePalette();
  switch (effect) {
    case 1:
      FadeIn();
      break;
    case 3:
      CharHeightEffect(0);
      break;
    default:  // 0, 2 and 4 to 255: the palette step alone
      break;
  }
}

void ClearScreen() { ClearWindow(); }
