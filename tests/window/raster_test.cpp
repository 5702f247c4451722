/*
 * Draws text screens into a pixel buffer and checks single pixels or whole cells against expected
 * colours. A test first sets up video state as a program would, with glyphs, cell words, cursor,
 * CRT controller registers and DAC entries, then calls Draw, and only then reads pixels; a change
 * made after Draw shows at the next one. The helpers name no machine while the raster reads the
 * fixture's, so the two must be the same machine.
 */
#include "platform/host/picture/raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "effects/palette_fades.h"
#include "font/font_table.h"
#include "platform/hardware.h"
#include "platform/host/picture/dac_colour.h"
#include "platform/video_bios.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint32_t Black = 0x000000, Grey = 0xAAAAAA, Red = 0xAA0000, Blue = 0x0000AA;
constexpr uint32_t Brown = 0xAA5500, DarkGrey = 0x555555, White = 0xFFFFFF;

// Loads one glyph of 16 rows into font block 0 as a program does, through
// the video BIOS; this also sets 16-line cells.
void LoadGlyph(uint8_t code, const std::array<uint8_t, 16>& rows) {
  static uint8_t table[16];
  std::memcpy(table, rows.data(), sizeof table);
  LoadUserFont(table, 1, code, 0, 16);
}

// A glyph whose every row is this byte.
std::array<uint8_t, 16> SolidGlyph(uint8_t row) {
  std::array<uint8_t, 16> rows;
  rows.fill(row);
  return rows;
}

void PutCell(int index, uint8_t code, uint8_t attribute) {
  // The attribute is the high byte and the character the low one: code 0xC4 in attribute 0x07 is
  // stored as 0x07C4.
  WriteScreenCell((uint16_t)index, (uint16_t)(attribute << 8 | code));
}

void FillText(uint8_t code, uint8_t attribute) {
  for (int i = 0; i < TextCells; ++i) PutCell(i, code, attribute);
}

void WriteCrtc(uint8_t index, uint8_t value) {
  // The index port selects the register that the data port then writes, so the order of these two
  // matters.
  WritePort(0x3D4, index);
  WritePort(0x3D5, value);
}

void SetCursor(uint16_t shape, int column, int row) {
  SetCursorShape(shape);
  SetCursorPosition((uint8_t)column, (uint8_t)row);
}

class RasterTest : public ::testing::Test {
 protected:
  // Bit 5 of the shape's high byte turns the cursor off. Without this, cursor lines could ink cell
  // 0, which many tests examine.
  void SetUp() override { SetCursor(0x2000, 0, 0); }
  uint32_t At(int x, int y) const { return raster.pixels()[y * PictureWidth + x]; }
  void Draw(BlinkPhase phase = SteadyPhase) { raster.Draw(t.machine(), phase); }
  // Whether every pixel of the cell at column, row (0-based, 16-line cells)
  // has this colour.
  bool CellIs(int column, int row, uint32_t colour, int height = 16) const {
    for (int y = row * height; y < (row + 1) * height; ++y) {
      for (int x = column * CellWidth; x < (column + 1) * CellWidth; ++x) {
        if (At(x, y) != colour) return false;
      }
    }
    return true;
  }

  TestMachine t;
  Raster raster;
};

TEST_F(RasterTest, NinthDotRepeatsTheEighthOnlyForLineGraphics) {
  struct Case {
    uint8_t code, row;
    uint32_t ninth;
  } cases[] = {
      {0xC0, 0x01, Grey},  {0xC4, 0xFF, Grey},  {0xDF, 0x01, Grey},  {0xC4, 0xFE, Black},
      {0xBF, 0x01, Black}, {0xE0, 0x01, Black}, {0x41, 0xFF, Black},
  };
  for (const Case& c : cases) {
    LoadGlyph(c.code, SolidGlyph(c.row));
    PutCell(0, c.code, 0x07);
    Draw();
    EXPECT_EQ(At(7, 5), (c.row & 1) ? Grey : Black) << std::hex << (int)c.code;
    EXPECT_EQ(At(8, 5), c.ninth) << std::hex << (int)c.code;
  }
}

TEST_F(RasterTest, HorizontalLinesJoinAcrossCellsAndLettersKeepAGap) {
  LoadGlyph(0xC4, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0});
  LoadGlyph('A', SolidGlyph(0xFF));
  for (int column = 0; column < 3; ++column) PutCell(column, 0xC4, 0x07);
  PutCell(80, 'A', 0x47);
  PutCell(81, 'A', 0x47);
  Draw();
  for (int x = 0; x < 3 * CellWidth; ++x) EXPECT_EQ(At(x, 8), Grey) << x;
  EXPECT_EQ(At(0, 7), Black);
  EXPECT_EQ(At(7, 16 + 4), Grey);
  EXPECT_EQ(At(8, 16 + 4), Red);
  EXPECT_EQ(At(9, 16 + 4), Grey);
}

TEST_F(RasterTest, ColoursGoThroughTheAttributePaletteAndTheDac) {
  LoadGlyph(0xDB, SolidGlyph(0xFF));
  PutCell(0, ' ', 0x40);
  PutCell(1, 0xDB, 0x06);
  PutCell(2, 0xDB, 0x08);
  PutCell(3, 0xDB, 0x0F);
  PutCell(4, ' ', 0x17);
  Draw();
  EXPECT_TRUE(CellIs(0, 0, Red));
  EXPECT_TRUE(CellIs(1, 0, Brown));
  EXPECT_TRUE(CellIs(2, 0, DarkGrey));
  EXPECT_TRUE(CellIs(3, 0, White));
  EXPECT_TRUE(CellIs(4, 0, Blue));
  EXPECT_EQ(raster.border(), Black);

  // Six-bit components become eight bits as the DAC's linear output: 12 is
  // 48.57, so 49 (not 48, as repeating the top bits below would give).
  WriteDacEntry(0x04, 63, 12, 50);
  Draw();
  // 63 becomes 255, 12 becomes 49 and 50 becomes 202 (202.38 rounded), which is FF, 31, CA.
  EXPECT_TRUE(CellIs(0, 0, 0xFF31CA));
  // The border shows palette colour 0 through the DAC.
  WriteDacEntry(0x00, 0, 0, 0x2A);
  Draw();
  EXPECT_EQ(raster.border(), Blue);

  // With every DAC entry black the whole picture must be black, so a colour that bypassed the DAC
  // would show up here.
  for (int entry = 0; entry < DacEntries; ++entry) WriteDacEntry((uint8_t)entry, 0, 0, 0);
  Draw();
  for (int i = 0; i < PictureWidth * PictureHeight; ++i) ASSERT_EQ(raster.pixels()[i], Black) << i;
}

TEST(DacColour, SixBitValuesBecomeTheLinearOutputRounded) {
  for (int v = 0; v < DacLevels; ++v) {
    EXPECT_EQ(DacLevel8((uint8_t)v), (int)std::lround(v * 255.0 / 63)) << v;
    // The DAC keeps six bits of what is written.
    EXPECT_EQ(DacLevel8((uint8_t)(v | 0xC0)), DacLevel8((uint8_t)v)) << v;
  }
  // 11 is 44.52, so 45, and 48 is 194.29, so 194. Repeating the top bits would give 44 and 195, so
  // these values tell the two methods apart.
  const uint8_t entry[3] = {11, 48, 63};
  EXPECT_EQ(DacRgb(entry), 0x2DC2FFu);
}

TEST_F(RasterTest, BlinkingCellsHideTheirForegroundInTheOffPhase) {
  LoadGlyph(0xDB, SolidGlyph(0xFF));
  // 0x8F is blink, background 0 and foreground 15. In the off phase the solid glyph takes its
  // background colour, so the cell turns black.
  PutCell(0, 0xDB, 0x8F);
  PutCell(1, ' ', 0xF0);  // bit 7 blinks: the background stays colour 7
  Draw({true, true});
  EXPECT_TRUE(CellIs(0, 0, White));
  EXPECT_TRUE(CellIs(1, 0, Grey));
  Draw({false, true});
  EXPECT_TRUE(CellIs(0, 0, Black));
  EXPECT_TRUE(CellIs(1, 0, Grey));
}

TEST_F(RasterTest, BlinkPhasesFollowTheFrameCounter) {
  struct Case {
    uint64_t frame;
    bool characters, cursor;
  } cases[] = {{0, true, true},   {7, true, true},    {8, true, false}, {15, true, false},
               {16, false, true}, {31, false, false}, {32, true, true}};
  for (const Case& c : cases) {
    // The cursor changes every 8 frames and characters every 16. Frame 16 is in the cursor's third
    // stretch, on again, but in the characters' second, off; at 32 both start over.
    BlinkPhase phase = BlinkPhaseAt(c.frame);
    EXPECT_EQ(phase.characters, c.characters) << c.frame;
    EXPECT_EQ(phase.cursor, c.cursor) << c.frame;
  }
}

TEST_F(RasterTest, ShorterCellsShowTopLinesAndMoreRows) {
  LoadGlyph('=', {0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF});
  PutCell(0, '=', 0x07);
  PutCell(2000, ' ', 0x70);  // row 25, column 0: below page 0
  Draw();
  EXPECT_EQ(At(0, 15), Grey);
  EXPECT_TRUE(CellIs(0, 12, Black)) << "row 12 starts at line 192 with 16-line cells";
  EXPECT_EQ(At(0, 200), Black);

  // The low five bits hold the cell's last scan line, 7 here, and 400 / 8 gives the 50 rows.
  WriteCrtc(0x09, 0x47);  // 8-line cells: 50 rows
  Draw();
  EXPECT_EQ(At(0, 4), Grey);
  EXPECT_EQ(At(0, 5), Black);
  EXPECT_EQ(At(0, 15), Black) << "glyph line 15 is not shown in 8-line cells";
  EXPECT_TRUE(CellIs(0, 25, Grey, 8));
  EXPECT_TRUE(CellIs(1, 25, Black, 8));

  WriteCrtc(0x09, 0x41);  // 2-line cells: only the top two glyph lines
  Draw();
  EXPECT_EQ(At(0, 1), Grey);
  EXPECT_TRUE(CellIs(0, 1, Black, 2));
  EXPECT_TRUE(CellIs(0, 25, Grey, 2));
  EXPECT_TRUE(CellIs(0, 199, Black, 2));
}

TEST_F(RasterTest, RowsPastTextMemoryAreBlank) {
  FillText(' ', 0x70);
  WriteCrtc(0x09, 0x40);  // 1-line cells: 400 rows, more than text memory holds
  // Row 204 starts at cell 204 * 80 = 16320, so its column 63 is cell 16383, the last one in text
  // memory. The blank part therefore begins in the middle of a row.
  Draw();
  // Cell 16384 would be row 204, column 64.
  EXPECT_EQ(At(63 * CellWidth + 8, 204), Grey);
  EXPECT_EQ(At(64 * CellWidth, 204), Black);
  EXPECT_EQ(At(0, 205), Black);
  EXPECT_EQ(At(0, 203), Grey);
}

TEST_F(RasterTest, CursorShowsItsLinesInTheCellsForeground) {
  // For 16-line cells the BIOS moves an 8-line shape down by 7 lines.
  struct Case {
    uint16_t shape;
    bool phase;
    int first, last;  // cell lines inked; first > last: none
  } cases[] = {
      {0x0607, true, 13, 14}, {0x0607, false, 1, 0}, {0x000F, true, 0, 15}, {0x0E1F, true, 14, 15},
      {0x2000, true, 1, 0},   {0x0F0E, true, 1, 0},  {0x2607, true, 1, 0},
  };
  for (const Case& c : cases) {
    FillText(' ', 0x1E);
    SetCursor(c.shape, 3, 2);
    Draw({true, c.phase});
    for (int line = 0; line < 16; ++line) {
      bool inked = line >= c.first && line <= c.last;
      for (int x = 3 * CellWidth; x < 3 * CellWidth + 8; ++x) {
        ASSERT_EQ(At(x, 32 + line), inked ? 0xFFFF55u : Blue)
            << std::hex << c.shape << std::dec << " line " << line << " x " << x;
      }
    }
    EXPECT_TRUE(CellIs(2, 2, Blue));
    EXPECT_TRUE(CellIs(4, 2, Blue));
  }
}

TEST_F(RasterTest, CursorFollowsShorterCells) {
  FillText(' ', 0x07);
  SetCursor(0x000F, 0, 30);
  WriteCrtc(0x09, 0x47);
  Draw();
  for (int y = 239; y <= 248; ++y) {
    bool inked = y >= 240 && y < 248;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), inked ? Grey : Black) << x << "," << y;
  }
}

TEST_F(RasterTest, BlankGlyphsOfTheBuiltInFontShowOnlyTheBackground) {
  LoadUserFont(FontTable.bytes, GlyphCount, 0, 0, 16);
  const uint8_t blanks[] = {0x00, 0x20, 0xFF};
  // White on blue makes a stray dot in a blank glyph visible, since CellIs demands one colour over
  // the whole cell.
  for (int i = 0; i < 3; ++i) PutCell(i, blanks[i], 0x1F);
  Draw();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CellIs(i, 0, Blue)) << std::hex << (int)blanks[i];
}

TEST_F(RasterTest, DrawTellsWhetherThePictureChanged) {
  EXPECT_TRUE(raster.Draw(t.machine(), SteadyPhase));
  EXPECT_FALSE(raster.Draw(t.machine(), SteadyPhase));
  PutCell(1999, ' ', 0x70);
  EXPECT_TRUE(raster.Draw(t.machine(), SteadyPhase));
  EXPECT_FALSE(raster.Draw(t.machine(), SteadyPhase));
  // The cell just put at 1999 has background colour 7, so this DAC entry is in use on the screen
  // and its change must alter the picture.
  WriteDacEntry(0x07, 1, 2, 3);
  EXPECT_TRUE(raster.Draw(t.machine(), SteadyPhase));
  PutCell(2000, ' ', 0x70);  // not shown
  EXPECT_FALSE(raster.Draw(t.machine(), SteadyPhase));
}

}  // namespace
