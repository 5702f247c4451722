// Glyphs drawn as pixel art and turned into row bytes at compile time.
// A glyph is its code and 16 rows of 8 characters: 'X' ink, '.' background,
// row 0 first, the leftmost character bit 7. A row of another width or with
// another character, or a glyph out of code order, stops the compile.
#pragma once
#include <stdint.h>

#include "platform/pc_numbers.h"

constexpr int GlyphRows = CellHeight;
constexpr int GlyphCount = 256;

struct GlyphArt {
  int code;
  const char* rows[GlyphRows];
};

struct GlyphTable {
  uint8_t bytes[GlyphCount * GlyphRows];
};

// Not constexpr: reaching one of these in a constant expression is the
// compile error that names the fault.
void GlyphRowIsNotEightDotsWide();
void GlyphRowHasACharacterOtherThanXOrDot();
void GlyphIsOutOfCodeOrder();

constexpr uint8_t PackGlyphRow(const char* row) {
  uint8_t bits = 0;
  int width = 0;
  for (; row[width] != 0; ++width) {
    if (width == 8) GlyphRowIsNotEightDotsWide();
    char c = row[width];
    if (c != 'X' && c != '.') GlyphRowHasACharacterOtherThanXOrDot();
    bits = (uint8_t)(bits << 1 | (c == 'X' ? 1 : 0));
  }
  if (width != 8) GlyphRowIsNotEightDotsWide();
  return bits;
}

constexpr GlyphTable PackGlyphs(const GlyphArt (&art)[GlyphCount]) {
  GlyphTable table = {};
  for (int c = 0; c < GlyphCount; ++c) {
    if (art[c].code != c) GlyphIsOutOfCodeOrder();
    for (int r = 0; r < GlyphRows; ++r)
      table.bytes[c * GlyphRows + r] = PackGlyphRow(art[c].rows[r]);
  }
  return table;
}
