// Hide transition 6 and show transition 3: the character cells squashed to
// two scan lines and grown back, one scan line per frame, through the CRT
// controller's maximum-scan-line register.
#pragma once
#include <stdint.h>

uint8_t SetMaxScanLine(uint8_t value);  // 0 when written, 255 when refused
void CharHeightEffect(uint8_t squash);
