/*
 * Paints the emulated adapter's text screen into a buffer of 32-bit pixels, from the machine's
 * cells, font, CRTC registers and DAC. Draw swaps its two buffers, repaints one row by row, lays
 * the cursor on top and tells whether the picture differs from the one before. The blink state
 * comes in from the caller, who can get it from a frame count through BlinkPhaseAt.
 */
#include "platform/host/raster.h"

#include <cstring>

namespace {

constexpr int GlyphSlot = 32;  // bytes per glyph in font memory
constexpr int LineGraphicsFirst = 0xC0, LineGraphicsLast = 0xDF;
constexpr uint8_t BlinkBit = 0x80;
constexpr int CharacterBlinkFrames = 16;
constexpr int CursorBlinkFrames = 8;

// The top two bits are repeated at the bottom, so that the range is filled to its end: 0 gives 0,
// 32 gives 130 and 63 gives 255.
uint8_t Expand6To8(uint8_t v) { return (uint8_t)(v << 2 | v >> 4); }

// One cell line: the glyph row's 8 dots and the ninth, each the foreground
// where its bit is set.
inline void DrawDots(uint32_t* out, unsigned dots9, uint32_t fg, uint32_t bg) {
  uint32_t diff = fg ^ bg;
  // A set bit makes the mask all ones, and bg ^ diff is fg; a clear bit leaves bg. Bit 8 is the
  // leftmost dot.
  for (int d = 0; d < CellWidth; ++d) out[d] = bg ^ (diff & (0u - ((dots9 >> (8 - d)) & 1u)));
}

// Line graphics repeat the eighth dot in the ninth, so that lines join across cells: 0xFF gives
// 0x1FF there and 0x1FE elsewhere.
inline unsigned NineDots(uint8_t row, bool lineGraphics) {
  return (unsigned)row << 1 | (lineGraphics ? (row & 1u) : 0u);
}

}  // namespace

// Both start lit at frame 0; characters go dark at frame 16, the cursor at frame 8.
BlinkPhase BlinkPhaseAt(uint64_t frame) {
  BlinkPhase phase;
  phase.characters = (frame / CharacterBlinkFrames) % 2 == 0;
  phase.cursor = (frame / CursorBlinkFrames) % 2 == 0;
  return phase;
}

uint32_t DacColour(const Machine& machine, uint8_t entry) {
  const uint8_t* rgb = machine.dac() + 3 * entry;
  return (uint32_t)Expand6To8(rgb[0]) << 16 | (uint32_t)Expand6To8(rgb[1]) << 8 |
         Expand6To8(rgb[2]);
}

Raster::Raster() : pixels_(PictureWidth * PictureHeight), previous_(PictureWidth * PictureHeight) {}

void Raster::DrawRow(const Machine& machine, int firstCell, int top, int height,
                     const uint32_t* colours, bool blinkOn) {
  const uint8_t* font = machine.fontBlock0();
  int lines = height < PictureHeight - top ? height : PictureHeight - top;
  uint32_t* rowStart = &pixels_[top * PictureWidth];
  for (int column = 0; column < TextColumns; ++column) {
    int index = firstCell + column;
    // Past the end of text memory a 0 stands in, which is colour 0 on colour 0 and so blank.
    uint16_t cell = index < TextCells ? machine.cell(index) : 0;
    uint8_t code = (uint8_t)cell, attribute = (uint8_t)(cell >> 8);
    uint32_t bg = colours[(attribute >> 4) & 7];
    // The top attribute bit means blink, which leaves three bits for the background. In the dark
    // phase the ink takes the background's colour.
    uint32_t fg = (attribute & BlinkBit) && !blinkOn ? bg : colours[attribute & 15];
    bool lineGraphics = code >= LineGraphicsFirst && code <= LineGraphicsLast;
    // Draw's height is at most 32, so glyph[line] stays within its slot.
    const uint8_t* glyph = font + code * GlyphSlot;
    uint32_t* out = rowStart + column * CellWidth;
    for (int line = 0; line < lines; ++line, out += PictureWidth) {
      DrawDots(out, NineDots(glyph[line], lineGraphics), fg, bg);
    }
  }
}

bool Raster::Draw(const Machine& machine, BlinkPhase phase) {
  pixels_.swap(previous_);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = DacColour(machine, AttributePalette[i]);
  uint32_t previousBorder = border_;
  border_ = colours[OverscanColour];

  // The display keeps its 400 lines whatever the cell height, so shorter
  // cells show more rows of text memory, row r from cell start + 80r.
  int height = (machine.crtc(0x09) & 0x1F) + 1;
  int start = machine.crtc(0x0C) << 8 | machine.crtc(0x0D);
  for (int row = 0, top = 0; top < PictureHeight; ++row, top += height) {
    DrawRow(machine, start + row * TextColumns, top, height, colours, phase.characters);
  }

  // The cursor: its lines of the cell drawn as a glyph row of full ink, in
  // the cell's foreground colour.
  int offset = (machine.crtc(0x0E) << 8 | machine.crtc(0x0F)) - start;
  // The cursor's address counts from the start of text memory, so one before the first cell shown
  // gives a negative offset and is not drawn.
  if (phase.cursor && machine.cursorVisible() && offset >= 0) {
    int row = offset / TextColumns, column = offset % TextColumns;
    int index = start + offset;
    uint16_t cell = index < TextCells ? machine.cell(index) : 0;
    uint8_t code = (uint8_t)cell;
    bool lineGraphics = code >= LineGraphicsFirst && code <= LineGraphicsLast;
    uint32_t fg = colours[(cell >> 8) & 15], bg = colours[(cell >> 12) & 7];
    int first = machine.crtc(0x0A) & 0x1F, last = machine.crtc(0x0B) & 0x1F;
    // A first line greater than the last draws nothing; 13 and 14 in a 16-line cell draw two
    // lines.
    for (int line = first; line <= last && line < height; ++line) {
      int y = row * height + line;
      if (y >= PictureHeight) break;
      DrawDots(&pixels_[y * PictureWidth + column * CellWidth], NineDots(0xFF, lineGraphics), fg,
               bg);
    }
  }

  // The border has no pixels in the buffer, so it is compared apart.
  bool changed = !drawn_ || border_ != previousBorder ||
                 std::memcmp(pixels_.data(), previous_.data(), pixels_.size() * sizeof(uint32_t));
  drawn_ = true;
  return changed;
}
