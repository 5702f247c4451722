// The dots of one line of a character cell in the VGA's 9-dot text mode:
// the glyph row's 8 dots, then a ninth that repeats the eighth for the line
// graphics C0h-DFh (so that their lines join) and is background for every
// other code.
#pragma once
#include <cstdint>

constexpr int CellWidth = 9;
constexpr uint8_t LineGraphicsFirst = 0xC0, LineGraphicsLast = 0xDF;

constexpr bool IsLineGraphics(uint8_t code) {
  return code >= LineGraphicsFirst && code <= LineGraphicsLast;
}

// The nine dots as bits 8 (leftmost) to 0; a set bit is foreground.
constexpr uint16_t CellLineDots(uint8_t glyphRow, bool lineGraphics) {
  return (uint16_t)(glyphRow << 1 | (lineGraphics ? glyphRow & 1 : 0));
}
