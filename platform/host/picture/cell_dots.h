// The dots of one line of a character cell in the VGA's 9-dot text mode:
// the glyph row's 8 dots, then a ninth that repeats the eighth for the line
// graphics C0h-DFh (so that their lines join) and is background for every
// other code.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int CellWidth = 9;
constexpr uint8_t LineGraphicsFirst = 0xC0, LineGraphicsLast = 0xDF;

constexpr bool IsLineGraphics(uint8_t code) {
  return code >= LineGraphicsFirst && code <= LineGraphicsLast;
}

// The nine dots as bits 8 (leftmost) to 0; a set bit is foreground.
constexpr uint16_t CellLineDots(uint8_t glyphRow, bool lineGraphics) {
  return (uint16_t)(glyphRow << 1 | (lineGraphics ? glyphRow & 1 : 0));
}

// For each glyph row byte, its 8 dots as bytes: FFh where the bit is set,
// the leftmost dot (bit 7) first.
struct GlyphRowMasks {
  uint8_t masks[256][8];
};
constexpr GlyphRowMasks MakeGlyphRowMasks() {
  GlyphRowMasks table = {};
  for (int row = 0; row < 256; ++row) {
    for (int d = 0; d < 8; ++d) table.masks[row][d] = (row >> (7 - d)) & 1 ? 0xFF : 0x00;
  }
  return table;
}
inline constexpr GlyphRowMasks GlyphRowDotMasks = MakeGlyphRowMasks();

// One cell line as CellWidth bytes, a colour each: fg where a dot is set,
// bg elsewhere; the eight glyph dots in one 64-bit step.
inline void CellLineColours(uint8_t* out, uint8_t glyphRow, bool lineGraphics, uint8_t fg,
                            uint8_t bg) {
  constexpr uint64_t EveryByte = 0x0101010101010101ull;
  uint64_t mask;
  std::memcpy(&mask, GlyphRowDotMasks.masks[glyphRow], 8);
  const uint64_t dots = (bg * EveryByte) ^ (mask & ((uint8_t)(fg ^ bg) * EveryByte));
  std::memcpy(out, &dots, 8);
  out[8] = CellLineDots(glyphRow, lineGraphics) & 1 ? fg : bg;
}
