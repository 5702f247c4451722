// The rules of the face, each checked over all 256 glyphs of FontTable with
// the codes that the rule lets depart from it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/font/glyph_probe.h"

using glyph::Art;
using glyph::CodeSet;
using glyph::Ink;

namespace {

// Codes that may ink rows 12-14 (descenders) outside the cell graphics.
const CodeSet DescenderCodes = {{0x08, 0x0A, 0x0E, 0x15, 0x24, 0x2C, 0x51, 0x5F, 0x7F, 0x80,
                                 0x87, 0x91, 0x98, 0x9F, 0xA4, 0xAB, 0xAC, 0xE1, 0xE6, 0xF4}};
// Of those, the ones that reach row 14.
const CodeSet LowestRowCodes = {{0x08, 0x0A, 0xF4}};

// Codes that may ink rows 1-2, by kind. Accents and the letters with a mark
// above them (the cedilla of 80h and 87h hangs below); quotation marks and the
// apostrophe; superscripts and ordinal indicators; the tops of tall signs,
// those standing above the capitals: dollar, florin, the fractions, the
// integral halves and the square root; and four pictures.
const CodeSet UpperRowCodes = {
    {
        0x5E, 0x60, 0x7E,                          // accents
        0x22, 0x27, 0xAE, 0xAF,                    // quotation marks
        0xA6, 0xA7, 0xFC, 0xFD,                    // superscripts, ordinals
        0x24, 0x9F, 0xAB, 0xAC, 0xF4, 0xF5, 0xFB,  // tall signs
        0x08, 0x0A, 0x15, 0x18,                    // pictures
    },
    {{0x81, 0x86}, {0x88, 0x90}, {0x93, 0x9A}, {0xA0, 0xA5}}};  // marked letters

// Codes that may ink column 7, the gap between characters.
const CodeSet GapColumnCodes = {
    {0x47, 0x51, 0x7E, 0x80, 0x81, 0x92, 0x96, 0x97, 0x9C, 0x9E, 0x9F, 0xA0, 0xA3, 0xAF, 0xED},
    {{0x83, 0x86}}};

// Codes drawn with one-pixel vertical strokes.
const CodeSet ThinStrokeCodes = {{0x01, 0x0A, 0x0D, 0x0E, 0x0F, 0x23, 0x2B, 0xF1}, {{0xE0, 0xEF}}};

TEST(FaceRules, TopAndBottomRowsAreBlankOutsideTheCellGraphics) {
  for (int code = 0; code < GlyphCount; ++code) {
    if (glyph::IsCellGraphic(code)) continue;
    EXPECT_FALSE(glyph::RowInked(code, 0)) << "row 0\n" << Art(code);
    EXPECT_FALSE(glyph::RowInked(code, 15)) << "row 15\n" << Art(code);
  }
}

TEST(FaceRules, OnlyTheListedGlyphsDescendBelowTheBaseline) {
  for (int code = 0; code < GlyphCount; ++code) {
    if (glyph::IsCellGraphic(code)) continue;
    for (int row = 12; row <= 14; ++row) {
      bool allowed = row == 14 ? LowestRowCodes.Has(code) : DescenderCodes.Has(code);
      if (allowed) continue;
      EXPECT_FALSE(glyph::RowInked(code, row)) << "row " << row << "\n" << Art(code);
    }
  }
}

TEST(FaceRules, OnlyMarksQuotesSuperscriptsTallSignsAndFourPicturesUseRowsOneAndTwo) {
  for (int code = 0; code < GlyphCount; ++code) {
    if (glyph::IsCellGraphic(code) || UpperRowCodes.Has(code)) continue;
    EXPECT_FALSE(glyph::RowInked(code, 1)) << "row 1\n" << Art(code);
    EXPECT_FALSE(glyph::RowInked(code, 2)) << "row 2\n" << Art(code);
  }
}

TEST(FaceRules, ColumnSevenIsInkedExactlyInTheListedGlyphs) {
  // Blank everywhere else; the listed glyphs have a tail, spur or bar end there.
  for (int code = 0; code < GlyphCount; ++code) {
    if (glyph::IsCellGraphic(code)) continue;
    EXPECT_EQ(glyph::ColumnInked(code, 7), GapColumnCodes.Has(code)) << Art(code);
  }
}

TEST(FaceRules, CapitalsAndDigitsStandOnRowsThreeToEleven) {
  for (int code = 0x30; code <= 0x5A; ++code) {
    bool capital = code >= 0x41, digit = code <= 0x39;
    if (!capital && !digit) continue;
    EXPECT_EQ(glyph::TopRow(code), 3) << Art(code);
    int baseline = code == 0x51 ? 12 : 11;  // Q's tail hangs below the baseline
    EXPECT_EQ(glyph::BottomRow(code), baseline) << Art(code);
  }
}

TEST(FaceRules, LowerCaseIsSmallCapitalsOnRowsFiveToElevenFlushLeft) {
  for (int code = 0x61; code <= 0x7A; ++code) {
    EXPECT_EQ(glyph::TopRow(code), 5) << Art(code);
    EXPECT_EQ(glyph::BottomRow(code), 11) << Art(code);
    if (code == 0x69) continue;
    EXPECT_EQ(glyph::LeftColumn(code), 0) << Art(code);
  }
  for (int row = 5; row <= 11; ++row)
    EXPECT_EQ(glyph::Row(0x69, row), 0x30) << "i is a stem on columns 2-3, row " << row << "\n"
                                           << Art(0x69);
}

// A pixel with no ink beside it, left or right.
bool Lone(int code, int row, int column) {
  return Ink(code, row, column) && !Ink(code, row, column - 1) && !Ink(code, row, column + 1);
}

TEST(FaceRules, VerticalStrokesAreTwoPixelsWideButInTheThinGlyphs) {
  // A one-pixel vertical stroke is a lone pixel with another lone pixel right
  // below it; a lone pixel on its own is only the point of a diagonal or a tip.
  for (int code = 0; code < GlyphCount; ++code) {
    if (ThinStrokeCodes.Has(code)) continue;
    for (int row = 0; row + 1 < GlyphRows; ++row)
      for (int column = 0; column < glyph::Columns; ++column)
        EXPECT_FALSE(Lone(code, row, column) && Lone(code, row + 1, column))
            << "one-pixel stroke at column " << column << ", rows " << row << "-" << row + 1 << "\n"
            << Art(code);
  }
}

TEST(FaceRules, GreekLettersAndMathematicalSignsAreThinThroughout) {
  // E0h-EFh hold no two-by-two block of ink: no stroke there is two pixels wide.
  for (int code = 0xE0; code <= 0xEF; ++code)
    for (int row = 0; row + 1 < GlyphRows; ++row)
      for (int column = 0; column + 1 < glyph::Columns; ++column)
        EXPECT_FALSE(Ink(code, row, column) && Ink(code, row, column + 1) &&
                     Ink(code, row + 1, column) && Ink(code, row + 1, column + 1))
            << "two-pixel stroke at column " << column << ", row " << row << "\n"
            << Art(code);
}

struct BarCase {
  int code;
  int bar_row;
  int inner_row;  // the row next to the bar, on the letter's side
};

TEST(FaceRules, TopAndBottomBarsAreOneRowHigh) {
  const BarCase cases[] = {
      {0x45, 3, 4},   {0x45, 11, 10}, {0x46, 3, 4}, {0x4C, 11, 10}, {0x54, 3, 4},
      {0x5A, 3, 4},   {0x5A, 11, 10}, {0x65, 5, 6}, {0x65, 11, 10}, {0x66, 5, 6},
      {0x6C, 11, 10}, {0x74, 5, 6},   {0x7A, 5, 6}, {0x7A, 11, 10},
  };
  for (const BarCase& c : cases) {
    EXPECT_GE(glyph::PixelsInRow(c.code, c.bar_row), 5) << "bar on row " << c.bar_row << "\n"
                                                        << Art(c.code);
    EXPECT_LE(glyph::PixelsInRow(c.code, c.inner_row), 2)
        << "only a stroke under or over the bar, row " << c.inner_row << "\n"
        << Art(c.code);
  }
}

struct CornerCase {
  int code;
  int top;     // top row of the curved body
  int bottom;  // bottom row of the curved body
};

TEST(FaceRules, CurvedLettersAndDigitsHaveTheirCornersCutByOnePixel) {
  // The top and bottom rows of the body each lack one pixel at both ends
  // against the row next to them.
  const CornerCase cases[] = {
      {0x43, 3, 11}, {0x47, 3, 11}, {0x4F, 3, 11}, {0x51, 3, 10}, {0x53, 3, 11},
      {0x30, 3, 11}, {0x33, 3, 11}, {0x36, 3, 11}, {0x38, 3, 11}, {0x39, 3, 11},
      {0x63, 5, 11}, {0x67, 5, 11}, {0x6F, 5, 11}, {0x73, 5, 11},
  };
  for (const CornerCase& c : cases) {
    for (int edge : {c.top, c.bottom}) {
      int next = edge == c.top ? edge + 1 : edge - 1;
      EXPECT_EQ(glyph::LeftColumnOfRow(c.code, edge), glyph::LeftColumnOfRow(c.code, next) + 1)
          << "left corner of row " << edge << "\n"
          << Art(c.code);
      EXPECT_EQ(glyph::RightColumnOfRow(c.code, edge), glyph::RightColumnOfRow(c.code, next) - 1)
          << "right corner of row " << edge << "\n"
          << Art(c.code);
    }
  }
}

// The rising step around a bar on row `bar`, against the left stem at column
// `stem`: the row above has a gap next to the stem and ink right after it, the
// bar covers that gap, and the row below has one more pixel next to the stem.
bool RisingStep(int code, int bar, int stem) {
  auto ink = [code](int row, int column) { return Ink(code, row, column); };
  bool above = ink(bar - 1, stem) && ink(bar - 1, stem + 1) && !ink(bar - 1, stem + 2) &&
               ink(bar - 1, stem + 3);
  bool across = ink(bar, stem + 2) && ink(bar, stem + 3);
  bool below = ink(bar + 1, stem) && ink(bar + 1, stem + 1) && ink(bar + 1, stem + 2) &&
               !ink(bar + 1, stem + 3);
  return above && across && below;
}

TEST(FaceRules, CrossbarsArmsAndWaistsRiseToTheRight) {
  // A B E F H P 4 8, the zero's slash, and small a b e f h.
  for (int code :
       {0x41, 0x42, 0x45, 0x46, 0x48, 0x50, 0x34, 0x38, 0x30, 0x61, 0x62, 0x65, 0x66, 0x68}) {
    bool found = false;
    for (int bar = 1; bar + 1 < GlyphRows; ++bar)
      found = found || RisingStep(code, bar, glyph::LeftColumn(code));
    EXPECT_TRUE(found) << Art(code);
  }
}

struct RowsCase {
  int code;
  int first_row;
  std::vector<uint8_t> rows;
};

TEST(FaceRules, CrossbarOfHAndMiddleArmOfFMatchAAndE) {
  const RowsCase cases[] = {
      {0x41, 6, {0x6E, 0x7E, 0x76}},
      {0x48, 6, {0x6E, 0x7E, 0x76}},
      {0x45, 6, {0x6C, 0x78, 0x70}},
      {0x46, 6, {0x6C, 0x78, 0x70}},
  };
  for (const RowsCase& c : cases)
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(glyph::Row(c.code, c.first_row + int(i)), c.rows[i])
          << "row " << c.first_row + int(i) << "\n"
          << Art(c.code);
}

TEST(FaceRules, CutLettersHoldOnlyTheRightStrokeOnTheirTopRow) {
  struct CutCase {
    int code;
    int top;
    uint8_t top_row;
  };
  const CutCase cases[] = {
      {0x4B, 3, 0x06}, {0x4D, 3, 0x06}, {0x4E, 3, 0x06}, {0x55, 3, 0x06},
      {0x56, 3, 0x06}, {0x57, 3, 0x06}, {0x58, 3, 0x06}, {0x59, 3, 0x06},
      {0x6B, 5, 0x06}, {0x6D, 5, 0x06}, {0x6E, 5, 0x06}, {0x75, 5, 0x0C},
      {0x76, 5, 0x0C}, {0x77, 5, 0x06}, {0x78, 5, 0x06}, {0x79, 5, 0x0C},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(glyph::TopRow(c.code), c.top) << Art(c.code);
    EXPECT_EQ(glyph::Row(c.code, c.top), c.top_row) << Art(c.code);
    EXPECT_TRUE(Ink(c.code, c.top + 1, glyph::LeftColumn(c.code)))
        << "the left stroke begins one row lower\n"
        << Art(c.code);
  }
  // A, H and h have ink left of their middle on the top row.
  for (int code : {0x41, 0x48, 0x68}) {
    int top = glyph::TopRow(code);
    int middle2 = glyph::LeftColumn(code) + glyph::RightColumn(code);  // twice the middle
    EXPECT_LT(2 * glyph::LeftColumnOfRow(code, top), middle2) << Art(code);
  }
}

TEST(FaceRules, DepartingShapes) {
  // T: bar on columns 0-5, stem on columns 2-3.
  EXPECT_EQ(glyph::Row(0x54, 3), 0xFC) << Art(0x54);
  for (int row = 4; row <= 11; ++row) EXPECT_EQ(glyph::Row(0x54, row), 0x30) << Art(0x54);
  // I: a bare stem on columns 3-4.
  for (int row = 3; row <= 11; ++row) EXPECT_EQ(glyph::Row(0x49, row), 0x18) << Art(0x49);
  // 1 has no foot: its base is the stem alone.
  EXPECT_EQ(glyph::Row(0x31, 11), glyph::Row(0x31, 10)) << Art(0x31);
  EXPECT_EQ(glyph::PixelsInRow(0x31, 11), 2) << Art(0x31);
  // 7: a one-row spur down from the left end of the bar.
  int bar_left = glyph::LeftColumnOfRow(0x37, 3);
  EXPECT_TRUE(Ink(0x37, 4, bar_left)) << Art(0x37);
  EXPECT_FALSE(Ink(0x37, 5, bar_left)) << Art(0x37);
  // 2: a one-row spur up from the right end of the base.
  int base_right = glyph::RightColumnOfRow(0x32, 11);
  EXPECT_TRUE(Ink(0x32, 10, base_right)) << Art(0x32);
  EXPECT_FALSE(Ink(0x32, 9, base_right)) << Art(0x32);
  // The house sits low, on rows 7-12.
  EXPECT_EQ(glyph::TopRow(0x7F), 7) << Art(0x7F);
  EXPECT_EQ(glyph::BottomRow(0x7F), 12) << Art(0x7F);
}

TEST(FaceRules, AccentedSmallLettersAreLowerCaseUnderAMark) {
  // Marks on rows 2-4, a blank row, the letter from row 6 to the baseline.
  const CodeSet accented = {{}, {{0x81, 0x86}, {0x88, 0x8D}, {0x93, 0x98}, {0xA0, 0xA4}}};
  for (int code = 0x80; code <= 0xA5; ++code) {
    if (!accented.Has(code)) continue;
    EXPECT_FALSE(glyph::RowInked(code, 1)) << Art(code);
    bool mark = glyph::RowInked(code, 2) || glyph::RowInked(code, 3) || glyph::RowInked(code, 4);
    EXPECT_TRUE(mark) << Art(code);
    EXPECT_FALSE(glyph::RowInked(code, 5)) << Art(code);
    EXPECT_TRUE(glyph::RowInked(code, 6)) << Art(code);
    EXPECT_TRUE(glyph::RowInked(code, 11)) << Art(code);
    if (DescenderCodes.Has(code)) continue;
    EXPECT_EQ(glyph::BottomRow(code), 11) << Art(code);
  }
}

TEST(FaceRules, AccentedCapitalsKeepTheBaselineWithTheMarkAboveRowFour) {
  for (int code : {0x8E, 0x8F, 0x90, 0x99, 0x9A, 0xA5}) {
    EXPECT_LT(glyph::TopRow(code), 4) << Art(code);
    EXPECT_EQ(glyph::BottomRow(code), 11) << Art(code);
  }
}

}  // namespace
