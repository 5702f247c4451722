// The program's own 8x16 screen font: 256 glyphs of 16 row bytes in code
// page 437 order, bit 7 the leftmost pixel.
#pragma once
#include <stdint.h>

#include "font/glyph_art.h"

extern const GlyphTable FontTable;
