#include "effects/char_height.h"

// Filled in with the character-height effect.
uint8_t SetMaxScanLine(uint8_t) { return 255; }
void CharHeightEffect(uint8_t) {}
