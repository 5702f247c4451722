/*
 * Draws the machine's text cells as dots that hold text colour numbers, and keeps beside them the
 * sixteen RGB values those numbers stand for. Draw fills the dots row by row, lays the cursor over
 * them and compares dots and colours with the previous picture's. The two are joined into pixels
 * only when a line or the whole picture is asked for, so marks and a host row count from the next
 * Draw on. The blink phases come from the frame number alone.
 */
#include "platform/host/picture/raster.h"

#include <cstring>

#include "platform/host/picture/cell_dots.h"
#include "platform/host/picture/dac_colour.h"

namespace {

constexpr int CharacterBlinkFrames = 16;
constexpr int CursorBlinkFrames = 8;

// The text colours of marked cells.
constexpr uint8_t MarkInk = 0, SelectedPaper = 7, FoundPaper = 14, LinkInk = 11;
constexpr int LinkUnderlineFromBottom = 2;  // the underline's line, from the cell's foot

}  // namespace

// Even multiples of each period show, odd ones hide. At frame 20, 20 / 16 is 1, so blinking
// characters are hidden, while 20 / 8 is 2, so the cursor shows.
BlinkPhase BlinkPhaseAt(uint64_t frame) {
  BlinkPhase phase;
  phase.characters = (frame / CharacterBlinkFrames) % 2 == 0;
  phase.cursor = (frame / CursorBlinkFrames) % 2 == 0;
  return phase;
}

// The result is later than frame even on a boundary: frame 8 gives 16, not 8.
uint64_t NextCursorPhaseFrame(uint64_t frame) {
  return (frame / CursorBlinkFrames + 1) * CursorBlinkFrames;
}

int MsToNextCursorPhase(Clock& clock) {
  uint64_t now = clock.NowNs();
  uint64_t wake = Clock::FrameStart(NextCursorPhaseFrame(clock.FramesBegun()));
  constexpr uint64_t NsPerMs = 1000000;
  // Rounds up, so that a sleep does not end just before the change: 2.3 ms left gives 3. Comparing
  // before subtracting keeps the unsigned difference from wrapping when wake has already passed.
  return wake > now + NsPerMs ? (int)((wake - now + NsPerMs - 1) / NsPerMs) : 1;
}

uint32_t TextColourRgb(const Machine& machine, int textColour) {
  return DacRgb(machine.textColourDac(textColour));
}

// The dots of the picture before, and the pixels, are made at their first
// use: a picture drawn once (a thumbnail) compares with none, and a display
// that copies the dots itself never asks for pixels.
Raster::Raster() : dots_(PictureWidth * PictureHeight) {}

// Where marks overlap, the later entry of marks_ wins. Columns off either edge are dropped: first
// -2 with length 5 marks columns 0 to 2.
void Raster::MarksOfRow(int row, CellMark* marks) const {
  for (int column = 0; column < ScreenColumns; ++column) marks[column] = CellMark::None;
  for (const MarkedCells& m : marks_) {
    if (m.row != row) continue;
    for (int column = m.first; column < m.first + m.length && column < ScreenColumns; ++column) {
      if (column >= 0) marks[column] = m.mark;
    }
  }
}

void Raster::DrawRow(const Machine& machine, int row, int top, int height, bool blinkOn) {
  const uint8_t* font = machine.fontBlock0();
  const bool blinks = machine.blinkEnabled();
  int lines = height < PictureHeight - top ? height : PictureHeight - top;
  uint8_t* rowStart = &dots_[top * PictureWidth];
  CellMark marks[ScreenColumns];
  MarksOfRow(row, marks);
  bool hostRow = row == hostRow_;
  for (int column = 0; column < ScreenColumns; ++column) {
    uint16_t cell = machine.shownCell(row, column);
    if (hostRow) {
      uint8_t code = (size_t)column < hostCells_.size() ? (uint8_t)hostCells_[(size_t)column] : 0;
      cell = (uint16_t)(hostAttribute_ << 8 | code);
    }
    uint8_t code = (uint8_t)cell, attribute = (uint8_t)(cell >> 8);
    uint8_t bg = (uint8_t)ShownBackgroundOf(attribute, blinks);
    uint8_t fg =
        blinks && (attribute & BlinkBit) && !blinkOn ? bg : (uint8_t)ForegroundOf(attribute);
    // Marks replace both colours after the blink is settled, so a selected blinking cell stays
    // readable in the hidden phase.
    if (marks[column] == CellMark::Selected) {
      fg = MarkInk, bg = SelectedPaper;
    } else if (marks[column] == CellMark::Found) {
      fg = MarkInk, bg = FoundPaper;
    }
    bool lineGraphics = IsLineGraphics(code);
    const uint8_t* glyph = font + code * FontSlot;
    uint8_t* out = rowStart + column * CellWidth;
    for (int line = 0; line < lines; ++line, out += PictureWidth) {
      if (marks[column] == CellMark::Link && line == height - LinkUnderlineFromBottom) {
        CellLineColours(out, 0xFF, true, LinkInk, bg);
      } else {
        CellLineColours(out, glyph[line], lineGraphics, fg, bg);
      }
    }
  }
}

// The cursor: its lines of the cell drawn as glyph rows of full ink, in the
// cell's foreground colour.
void Raster::DrawCursor(const Machine& machine, int height) {
  // Counted in cells from the first one shown: offset 165 is row 2, column 5. A negative offset
  // lies before the display.
  int offset = machine.cursorLocation() - machine.startAddress();
  if (!machine.cursorVisible() || offset < 0) return;
  int row = offset / ScreenColumns, column = offset % ScreenColumns;
  uint16_t cell = machine.shownCell(row, column);
  uint8_t attribute = (uint8_t)(cell >> 8);
  uint8_t fg = (uint8_t)ForegroundOf(attribute);
  uint8_t bg = (uint8_t)ShownBackgroundOf(attribute, machine.blinkEnabled());
  bool lineGraphics = IsLineGraphics((uint8_t)cell);
  // The low five bits are the scan line. Start 13 and end 14 ink two lines; a start beyond the end
  // inks none.
  int first = machine.crtc(CrtcCursorStart) & 0x1F, last = machine.crtc(CrtcCursorEnd) & 0x1F;
  for (int line = first; line <= last && line < height; ++line) {
    int y = row * height + line;
    if (y >= PictureHeight) break;
    CellLineColours(&dots_[y * PictureWidth + column * CellWidth], 0xFF, lineGraphics, fg, bg);
  }
}

bool Raster::Draw(const Machine& machine, BlinkPhase phase) {
  // Every dot is drawn again below, so the buffers swap without clearing.
  if (drawn_) {
    if (previousDots_.empty()) previousDots_.resize(dots_.size());
    dots_.swap(previousDots_);
  }
  uint32_t previousColours[TextColours];
  std::memcpy(previousColours, colours_, sizeof colours_);
  for (int i = 0; i < TextColours; ++i) colours_[i] = TextColourRgb(machine, i);

  // The display keeps its 400 lines whatever the cell height, so shorter
  // cells show more rows of text memory.
  int height = machine.cellHeight();
  for (int row = 0, top = 0; top < PictureHeight; ++row, top += height) {
    DrawRow(machine, row, top, height, phase.characters);
  }
  if (phase.cursor) DrawCursor(machine, height);

  // drawn_ must be tested first: at the first call previousDots_ is still empty and cannot be
  // compared.
  bool changed = !drawn_ || std::memcmp(colours_, previousColours, sizeof colours_) != 0 ||
                 std::memcmp(dots_.data(), previousDots_.data(), dots_.size()) != 0;
  drawn_ = true;
  pixelsMade_ = false;
  return changed;
}

void Raster::ColourLine(int y, uint32_t* out) const {
  const uint8_t* dots = &dots_[y * PictureWidth];
  for (int x = 0; x < PictureWidth; ++x) out[x] = colours_[dots[x]];
}

// Fills the cache once for each Draw at most. The pointer is to the raster's own buffer, which is
// refilled after a later Draw.
const uint32_t* Raster::pixels() const {
  if (!pixelsMade_) {
    pixels_.resize(PictureWidth * PictureHeight);
    for (int y = 0; y < PictureHeight; ++y) ColourLine(y, &pixels_[y * PictureWidth]);
    pixelsMade_ = true;
  }
  return pixels_.data();
}
