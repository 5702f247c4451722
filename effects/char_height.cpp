#include "effects/char_height.h"

#include "effects/palette_fades.h"
#include "platform/hardware.h"
#include "platform/video_bios.h"

static constexpr uint8_t Refused = 255;
static constexpr uint8_t Written = 0;
static constexpr uint8_t HighestField = 31;
static constexpr uint8_t FieldMask = 0x1F;  // bits 5-7 belong to other display settings

// Changes the cell height (field value + 1 scan lines) at the start of the
// next vertical retrace.
uint8_t SetMaxScanLine(uint8_t value) {
  if (value == 0 || value > HighestField) return Refused;
  WaitRetrace();
  WritePort(CrtcIndex, CrtcMaxScanLine);
  uint8_t kept = (uint8_t)(ReadPort(CrtcData) & (uint8_t)~FieldMask);
  WritePort(CrtcData, (uint8_t)(kept | value));
  return Written;
}

// One step a frame between the full height and two scan lines. A height
// byte of 0 makes the full field 255, whose steps above 31 are refused.
void CharHeightEffect(uint8_t squash) {
  uint8_t full = (uint8_t)(ReadBiosByte(BiosCharHeight) - 1);
  if (full == 0) return;
  if (squash) {
    for (uint8_t v = full; v >= 1; --v) SetMaxScanLine(v);
  } else {
    for (uint8_t v = 1;; ++v) {
      SetMaxScanLine(v);
      if (v == full) break;
    }
  }
}
