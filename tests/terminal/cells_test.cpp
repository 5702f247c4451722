#include <gtest/gtest.h>

#include <string>

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/terminal_screen.h"
#include "platform/host/picture/dac_colour.h"
#include "tests/support/test_machine.h"

namespace {

// Every code's picture, sixteen a row; blanks for 00h, 20h and FFh.
const char* const Pictures[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ "};

uint32_t Rgb(int r, int g, int b) { return (uint32_t)(r << 16 | g << 8 | b); }

}  // namespace

TEST(Cells, EveryCodeShowsItsPicture) {
  for (int row = 0; row < 16; ++row) {
    std::string expected = Pictures[row], got;
    for (int c = 0; c < 16; ++c) got += GlyphUtf8((uint8_t)(row * 16 + c));
    EXPECT_EQ(got, expected) << "codes " << std::hex << row * 16;
  }
  EXPECT_EQ(GlyphUtf8(0x1B), "←");  // an escape in the file is only its picture
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(GlyphBlank((uint8_t)code)) << code;
}

TEST(Cells, NoPictureIsAControlAndEachMapsBack) {
  for (int code = 0; code < 256; ++code) {
    uint32_t cp = GlyphCodePoint((uint8_t)code);
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "code " << code;
    if (!GlyphBlank((uint8_t)code)) {
      EXPECT_EQ(CodeForCodePoint(cp), code);
    }
  }
  EXPECT_EQ(CodeForCodePoint(0x4E00), 0);  // no picture: no code
}

TEST(Cells, ColoursComeFromTheDacThroughTheAttributePalette) {
  TestMachine t;  // mode 3's default DAC
  const uint8_t* dac = t.machine().dac();
  struct Case {
    uint16_t cell;
    uint8_t code;
    uint32_t fg, bg;
  } cases[] = {
      {0x0741, 'A', Rgb(170, 170, 170), 0},                             // light grey on black
      {0x0841, 'A', Rgb(85, 85, 85), 0},                                // dark grey: DAC 38h
      {0x4020, 0x20, 0, Rgb(170, 0, 0)},                                // blank: background only
      {0x0600, 0x20, 0, 0},                                             // code 0 is blank too
      {0x1E1B, 0x1B, Rgb(255, 255, 85), Rgb(0, 0, 170)},                // yellow (DAC 3Eh) on blue
      {0x06DB, 0xDB, Rgb(170, 85, 0), 0},                               // brown: DAC 14h
      {(uint16_t)0xF741, 'A', Rgb(170, 170, 170), Rgb(170, 170, 170)},  // blink bit: plain
  };
  for (const Case& c : cases) {
    TerminalCell shown = ComposeCell(c.cell, dac, ColourDepth::TrueColour);
    EXPECT_EQ(shown.code, c.code) << std::hex << c.cell;
    EXPECT_EQ(shown.fg, c.fg) << std::hex << c.cell;
    EXPECT_EQ(shown.bg, c.bg) << std::hex << c.cell;
  }
  // A fade shows: the DAC as it stands gives the colour.
  uint8_t faded[768] = {};
  faded[3 * 0x38] = faded[3 * 0x38 + 1] = faded[3 * 0x38 + 2] = 10;
  EXPECT_EQ(ComposeCell(0x0841, faded, ColourDepth::TrueColour).fg, Rgb(40, 40, 40));
  EXPECT_EQ(ComposeCell(0x0841, faded, ColourDepth::Palette256).fg,
            235u);  // grey 38, the ramp's fourth step
}

TEST(Cells, NearestOf256Colours) {
  struct Case {
    uint8_t r, g, b, index;
  } cases[] = {
      {0, 0, 0, 16},        {255, 255, 255, 231}, {170, 170, 170, 248}, {85, 85, 85, 240},
      {170, 0, 0, 124},     {255, 85, 85, 203},   {0, 0, 170, 19},      {170, 85, 0, 130},
      {238, 238, 238, 255}, {4, 4, 4, 16},        {9, 9, 9, 232},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Nearest256(c.r, c.g, c.b), c.index) << (int)c.r << "," << (int)c.g << "," << (int)c.b;
  }
}

TEST(Cells, TrueColourIsTheColourOfEveryOtherDisplay) {
  for (int v = 0; v < DacLevels; ++v) {
    const uint8_t rgb[3] = {(uint8_t)v, (uint8_t)(DacMaximum - v), (uint8_t)(v / 2)};
    EXPECT_EQ(TerminalColour(rgb, ColourDepth::TrueColour), DacRgb(rgb)) << v;
  }
}

TEST(Cells, ShorterCellsShowTheRowUnderEachMiddleScanLine) {
  struct Case {
    uint8_t field;
    int terminalRow, textRow;
  } cases[] = {
      {15, 0, 0}, {15, 24, 24}, {1, 0, 4},  {1, 1, 12}, {1, 24, 196},
      {7, 3, 7},  {0, 24, 392}, {31, 1, 0}, {31, 2, 1}, {0x2F, 1, 1},  // bits 5-7 are no height
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextRowShown(c.terminalRow, c.field), c.textRow)
        << "field " << (int)c.field << " row " << c.terminalRow;
  }
}

TEST(Cells, PictureFollowsTheCellHeightAndCursor) {
  TestMachine t;
  Machine& m = t.machine();
  uint16_t* text = reinterpret_cast<uint16_t*>(m.MemoryAt(0xB800, 0, 2 * TextCells));
  for (int row = 0; row < TextCells / 80; ++row)
    text[row * 80] = (uint16_t)(0x0700 | ('A' + row % 26));
  auto setField = [&m](uint8_t field) {
    m.WritePort(0x3D4, 9);
    m.WritePort(0x3D5, (uint8_t)((m.crtc(9) & 0xE0) | field));
  };
  TerminalScreen p;
  ComposeScreen(m, ColourDepth::TrueColour, p);
  EXPECT_EQ(p.cells[3][0].code, 'D');
  EXPECT_TRUE(p.cursorShown);  // mode 3's underline at 0,0
  setField(1);                 // two-line cells: every eighth row, from row 4
  ComposeScreen(m, ColourDepth::TrueColour, p);
  EXPECT_EQ(p.cells[0][0].code, 'A' + 4);
  EXPECT_EQ(p.cells[1][0].code, 'A' + 12 % 26);
  EXPECT_FALSE(p.cursorShown);  // row 0 is no longer in view
  setField(0);                  // one-line cells: the rows run past text memory's end
  ComposeScreen(m, ColourDepth::TrueColour, p);
  EXPECT_EQ(p.cells[12][0].code, 'A' + 200 % 26);  // row 200, inside text memory
  EXPECT_TRUE(p.cells[13][0].blank());             // row 216 is past its end
  EXPECT_EQ(p.cells[13][0].bg, 0u);
}

// The CRTC's start address picks the first cell shown, as on the monitor:
// the terminal shows what the raster shows, the cursor counted from there.
TEST(Cells, TheStartAddressPicksTheFirstCellShown) {
  struct Case {
    uint16_t start;
    char firstRow;     // the letter the screen's row 0 shows
    int cursorRow;     // of the cursor at text memory's row 3, column 0
    bool cursorShown;  // on the screen
  } cases[] = {{0, 'A', 3, true}, {80, 'B', 2, true}, {240, 'D', 0, true}, {400, 'F', 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TestMachine t;
    Machine& m = t.machine();
    uint16_t* text = reinterpret_cast<uint16_t*>(m.MemoryAt(0xB800, 0, 2 * TextCells));
    for (int row = 0; row < 30; ++row) text[row * 80] = (uint16_t)(0x0700 | ('A' + row));
    auto crtc = [&m](uint8_t index, uint8_t value) {
      m.WritePort(0x3D4, index);
      m.WritePort(0x3D5, value);
    };
    crtc(0x0C, (uint8_t)(c.start >> 8));
    crtc(0x0D, (uint8_t)c.start);
    crtc(0x0E, 0);
    crtc(0x0F, 3 * 80);
    TerminalScreen p;
    ComposeScreen(m, ColourDepth::TrueColour, p);
    EXPECT_EQ(p.cells[0][0].code, c.firstRow);
    EXPECT_EQ(p.cursorShown, c.cursorShown);
    if (c.cursorShown) {
      EXPECT_EQ(p.cursorRow, c.cursorRow);
    }
  }
}
