// Shades, line drawing and blocks: where their strokes lie, and that each box
// glyph reaches exactly the cell edges it joins to, so neighbouring cells form
// unbroken lines and areas.
#include <gtest/gtest.h>

#include "tests/font/glyph_probe.h"

using glyph::Art;
using glyph::Ink;

namespace {

enum Arm { None, Single, Double };

struct BoxGlyph {
  int code;
  Arm up, down, left, right;
};

const BoxGlyph BoxGlyphs[] = {
    {0xB3, Single, Single, None, None},     {0xB4, Single, Single, Single, None},
    {0xB5, Single, Single, Double, None},   {0xB6, Double, Double, Single, None},
    {0xB7, None, Double, Single, None},     {0xB8, None, Single, Double, None},
    {0xB9, Double, Double, Double, None},   {0xBA, Double, Double, None, None},
    {0xBB, None, Double, Double, None},     {0xBC, Double, None, Double, None},
    {0xBD, Double, None, Single, None},     {0xBE, Single, None, Double, None},
    {0xBF, None, Single, Single, None},     {0xC0, Single, None, None, Single},
    {0xC1, Single, None, Single, Single},   {0xC2, None, Single, Single, Single},
    {0xC3, Single, Single, None, Single},   {0xC4, None, None, Single, Single},
    {0xC5, Single, Single, Single, Single}, {0xC6, Single, Single, None, Double},
    {0xC7, Double, Double, None, Single},   {0xC8, Double, None, None, Double},
    {0xC9, None, Double, None, Double},     {0xCA, Double, None, Double, Double},
    {0xCB, None, Double, Double, Double},   {0xCC, Double, Double, None, Double},
    {0xCD, None, None, Double, Double},     {0xCE, Double, Double, Double, Double},
    {0xCF, Single, None, Double, Double},   {0xD0, Double, None, Single, Single},
    {0xD1, None, Single, Double, Double},   {0xD2, None, Double, Single, Single},
    {0xD3, Double, None, None, Single},     {0xD4, Single, None, None, Double},
    {0xD5, None, Single, None, Double},     {0xD6, None, Double, None, Single},
    {0xD7, Double, Double, Single, Single}, {0xD8, Single, Single, Double, Double},
    {0xD9, Single, None, Single, None},     {0xDA, None, Single, None, Single},
};

// A vertical arm as a row byte: columns 3-4 single, 2-3 and 5-6 double.
uint8_t VerticalArmRow(Arm arm) { return arm == Single ? 0x18 : arm == Double ? 0x36 : 0x00; }

// The rows of a column crossed by a horizontal arm: row 8 single, rows 6 and 8 double.
bool HorizontalArmInks(Arm arm, int row) {
  return (arm != None && row == 8) || (arm == Double && row == 6);
}

TEST(CellGraphics, BoxGlyphsRunTheirVerticalArmsAtTheStrokeColumns) {
  // Rows 0-5 and 9-15 are clear of every horizontal stroke: there only the
  // arm going up or down shows, as far as the cell's top or bottom edge.
  for (const BoxGlyph& g : BoxGlyphs) {
    for (int row = 0; row <= 5; ++row)
      EXPECT_EQ(glyph::Row(g.code, row), VerticalArmRow(g.up)) << "row " << row << "\n"
                                                               << Art(g.code);
    for (int row = 9; row <= 15; ++row)
      EXPECT_EQ(glyph::Row(g.code, row), VerticalArmRow(g.down)) << "row " << row << "\n"
                                                                 << Art(g.code);
  }
}

TEST(CellGraphics, BoxGlyphsRunTheirHorizontalArmsOnTheStrokeRows) {
  // Columns 0-1 and 7 are clear of every vertical stroke: there only the arm
  // going left or right shows, to the cell's left or right edge.
  for (const BoxGlyph& g : BoxGlyphs) {
    for (int row = 0; row < GlyphRows; ++row) {
      for (int column : {0, 1})
        EXPECT_EQ(Ink(g.code, row, column), HorizontalArmInks(g.left, row))
            << "column " << column << ", row " << row << "\n"
            << Art(g.code);
      EXPECT_EQ(Ink(g.code, row, 7), HorizontalArmInks(g.right, row))
          << "column 7, row " << row << "\n"
          << Art(g.code);
    }
  }
}

TEST(CellGraphics, JoinsWithoutADoubleHorizontalKeepRowsSixAndSevenToTheUpArm) {
  // With no double horizontal arm, rows 6-7 show only the arm going up.
  for (const BoxGlyph& g : BoxGlyphs) {
    if (g.left == Double || g.right == Double) continue;
    for (int row : {6, 7})
      EXPECT_EQ(glyph::Row(g.code, row), VerticalArmRow(g.up)) << "row " << row << "\n"
                                                               << Art(g.code);
  }
}

TEST(CellGraphics, StraightLinesCrossTheWholeCell) {
  // B3h and BAh run from the top edge to the bottom edge, C4h and CDh from
  // the left edge to the right edge.
  for (int row = 0; row < GlyphRows; ++row) {
    EXPECT_EQ(glyph::Row(0xB3, row), 0x18) << Art(0xB3);
    EXPECT_EQ(glyph::Row(0xBA, row), 0x36) << Art(0xBA);
    uint8_t single = row == 8 ? 0xFF : 0x00;
    uint8_t twin = row == 6 || row == 8 ? 0xFF : 0x00;
    EXPECT_EQ(glyph::Row(0xC4, row), single) << "row " << row << "\n" << Art(0xC4);
    EXPECT_EQ(glyph::Row(0xCD, row), twin) << "row " << row << "\n" << Art(0xCD);
  }
}

TEST(CellGraphics, HalfLinesEndAtTheSingleStroke) {
  // A single horizontal half runs from the edge to the far column of the
  // vertical stroke: F8h on the left, 1Fh on the right.
  struct HalfCase {
    int code;
    uint8_t row8;
  };
  const HalfCase cases[] = {{0xB4, 0xF8}, {0xBF, 0xF8}, {0xD9, 0xF8},
                            {0xC0, 0x1F}, {0xC3, 0x1F}, {0xDA, 0x1F}};
  for (const HalfCase& c : cases) EXPECT_EQ(glyph::Row(c.code, 8), c.row8) << Art(c.code);
}

struct PatternCase {
  int code;
  uint8_t even_rows;  // rows 0, 2, 4, ...
  uint8_t odd_rows;   // rows 1, 3, 5, ...
};

TEST(CellGraphics, ShadesRepeatAPairOfRows) {
  const PatternCase cases[] = {{0xB0, 0x44, 0x11}, {0xB1, 0xAA, 0x55}, {0xB2, 0x77, 0xDD}};
  for (const PatternCase& c : cases)
    for (int row = 0; row < GlyphRows; ++row)
      EXPECT_EQ(glyph::Row(c.code, row), row % 2 == 0 ? c.even_rows : c.odd_rows)
          << "row " << row << "\n"
          << Art(c.code);
}

struct BlockCase {
  int code;
  int first_row, last_row;  // the inked rows
  uint8_t ink;              // each of them
};

TEST(CellGraphics, BlocksFillTheirPartOfTheCell) {
  const BlockCase cases[] = {
      {0xDB, 0, 15, 0xFF}, {0xDC, 8, 15, 0xFF}, {0xDD, 0, 15, 0xF0},
      {0xDE, 0, 15, 0x0F}, {0xDF, 0, 7, 0xFF},  {0xFE, 5, 10, 0x3C},
  };
  for (const BlockCase& c : cases)
    for (int row = 0; row < GlyphRows; ++row) {
      bool inked = row >= c.first_row && row <= c.last_row;
      EXPECT_EQ(glyph::Row(c.code, row), inked ? c.ink : 0x00) << "row " << row << "\n"
                                                               << Art(c.code);
    }
}

}  // namespace
