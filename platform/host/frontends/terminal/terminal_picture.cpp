/*
 * Turns the emulated text screen into terminal cells. ComposePicture finds the text row behind
 * each terminal row and has ComposeCell colour its cells through the attribute palette and the
 * DAC; RowHasInk reads the finished cells against the border.
 */
#include "platform/host/frontends/terminal/terminal_picture.h"

#include "platform/host/pc/machine.h"

TerminalCell ComposeCell(uint16_t cell, const uint8_t* dac, ColourDepth depth) {
  uint8_t code = (uint8_t)cell, attribute = (uint8_t)(cell >> 8);
  TerminalCell shown;
  // Three DAC bytes make one colour. Bit 7 of the attribute is masked off: 9Fh takes palette entry
  // 1 here and entry 15 for the foreground.
  shown.bg = TerminalColour(dac + 3 * AttributePalette[(attribute >> 4) & 7], depth);
  if (GlyphBlank(code)) {
    shown.code = 0x20;
  } else {
    shown.code = code;
    shown.fg = TerminalColour(dac + 3 * AttributePalette[attribute & 15], depth);
  }
  return shown;
}

void ComposePicture(const Machine& machine, ColourDepth depth, TerminalPicture& picture) {
  uint8_t field = machine.crtc(9) & 0x1F;
  const uint8_t* dac = machine.dac();
  picture.border = TerminalColour(dac + 3 * AttributePalette[OverscanColour], depth);
  picture.cursorShown = false;
  picture.cursorRow = machine.cursorRow() < PictureRows ? machine.cursorRow() : PictureRows - 1;
  picture.cursorColumn = machine.cursorColumn();
  for (int t = 0; t < PictureRows; ++t) {
    int row = TextRowShown(t, field);
    for (int c = 0; c < PictureColumns; ++c) {
      int index = row * PictureColumns + c;
      // Low text cells can carry row past the text buffer; a zero cell is composed there instead
      // of reading beyond it.
      picture.cells[t][c] = ComposeCell(index < TextCells ? machine.cell(index) : 0, dac, depth);
    }
    if (row == machine.cursorRow() && !picture.cursorShown) {
      picture.cursorShown = machine.cursorVisible();
      picture.cursorRow = t;
    }
  }
}

bool RowHasInk(const TerminalPicture& picture, int row) {
  for (const TerminalCell& cell : picture.cells[row]) {
    if (!cell.blank() || cell.bg != picture.border) return true;
  }
  return false;
}
