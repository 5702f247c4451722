// Reading glyphs of FontTable by row and column, and sets of character codes.
// Columns are numbered 0 (bit 7, leftmost) to 7 (bit 0).
#pragma once
#include <stdint.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "font/font_table.h"

namespace glyph {

constexpr int Columns = 8;

inline uint8_t Row(int code, int row) { return FontTable.bytes[code * GlyphRows + row]; }

inline bool Ink(int code, int row, int column) {
  if (row < 0 || row >= GlyphRows || column < 0 || column >= Columns) return false;
  return (Row(code, row) >> (7 - column) & 1) != 0;
}

inline bool RowInked(int code, int row) { return Row(code, row) != 0; }

inline bool ColumnInked(int code, int column) {
  for (int r = 0; r < GlyphRows; ++r)
    if (Ink(code, r, column)) return true;
  return false;
}

// Topmost and lowest inked rows; -1 for a blank glyph.
inline int TopRow(int code) {
  for (int r = 0; r < GlyphRows; ++r)
    if (RowInked(code, r)) return r;
  return -1;
}
inline int BottomRow(int code) {
  for (int r = GlyphRows - 1; r >= 0; --r)
    if (RowInked(code, r)) return r;
  return -1;
}

// Leftmost and rightmost inked columns of the glyph or of one row; -1 if blank.
inline int LeftColumn(int code) {
  for (int c = 0; c < Columns; ++c)
    if (ColumnInked(code, c)) return c;
  return -1;
}
inline int RightColumn(int code) {
  for (int c = Columns - 1; c >= 0; --c)
    if (ColumnInked(code, c)) return c;
  return -1;
}
inline int LeftColumnOfRow(int code, int row) {
  for (int c = 0; c < Columns; ++c)
    if (Ink(code, row, c)) return c;
  return -1;
}
inline int RightColumnOfRow(int code, int row) {
  for (int c = Columns - 1; c >= 0; --c)
    if (Ink(code, row, c)) return c;
  return -1;
}

inline int PixelsInRow(int code, int row) {
  int n = 0;
  for (int c = 0; c < Columns; ++c) n += Ink(code, row, c) ? 1 : 0;
  return n;
}

// "41h"
inline std::string Hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", code);
  return text;
}

// The glyph as numbered rows of '#' and '.', for failure messages.
inline std::string Art(int code) {
  std::string art = "glyph " + Hex(code) + ":\n";
  for (int r = 0; r < GlyphRows; ++r) {
    char line[16];
    std::snprintf(line, sizeof line, "%2d ", r);
    art += line;
    for (int c = 0; c < Columns; ++c) art += Ink(code, r, c) ? '#' : '.';
    art += '\n';
  }
  return art;
}

// A set of character codes: single codes, then inclusive ranges.
class CodeSet {
 public:
  struct Range {
    int first;
    int last;
  };
  CodeSet(std::initializer_list<int> codes, std::initializer_list<Range> ranges = {}) {
    for (int code : codes) member_[code] = true;
    for (const Range& range : ranges)
      for (int c = range.first; c <= range.last; ++c) member_[c] = true;
  }
  bool Has(int code) const { return member_[code]; }

 private:
  bool member_[GlyphCount] = {};
};

// Line drawing, shades and blocks: these fill the cell to its edges.
inline bool IsCellGraphic(int code) { return code >= 0xB0 && code <= 0xDF; }

}  // namespace glyph
