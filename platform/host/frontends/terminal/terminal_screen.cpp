/*
 * Turns the machine's text screen into terminal cells, keeping no state between calls.
 * ComposeScreen passes each shown cell through ComposeCell and places the cursor in the same pass.
 * RowHasInk tests a composed row against the border stored with it.
 */
#include "platform/host/frontends/terminal/terminal_screen.h"

#include "platform/host/pc/machine.h"

TerminalCell ComposeCell(uint16_t cell, const uint8_t* dac, ColourDepth depth,
                         bool brightBackgrounds) {
  uint8_t code = (uint8_t)cell, attribute = (uint8_t)(cell >> 8);
  TerminalCell shown;
  shown.bg =
      TerminalColour(TextColourEntry(dac, ShownBackgroundOf(attribute, !brightBackgrounds)), depth);
  // A blank keeps fg at 0, so blanks on one background compare equal whatever their attribute's
  // foreground.
  if (GlyphBlank(code)) {
    shown.code = 0x20;
  } else {
    shown.code = code;
    shown.fg = TerminalColour(TextColourEntry(dac, ForegroundOf(attribute)), depth);
  }
  return shown;
}

void ComposeScreen(const Machine& machine, ColourDepth depth, TerminalScreen& picture) {
  uint8_t maxScanLine = machine.crtc(CrtcMaxScanLine);
  const uint8_t* dac = machine.dac();
  const bool brightBackgrounds = !machine.blinkEnabled();
  picture.border = TerminalColour(machine.textColourDac(OverscanColour), depth);
  // The cursor's place on the screen, counted from the start address as
  // the cells are; before it, on no row.
  int cursor = machine.cursorLocation() - machine.startAddress();
  // Division truncates toward zero: without the test, -1 would land on row 0.
  int cursorRow = cursor >= 0 ? cursor / ScreenColumns : -1;
  picture.cursorShown = false;
  picture.cursorRow = cursorRow < 0 ? 0 : cursorRow < PictureRows ? cursorRow : PictureRows - 1;
  picture.cursorColumn = cursor >= 0 ? cursor % ScreenColumns : 0;
  for (int t = 0; t < PictureRows; ++t) {
    int row = TextRowShown(t, maxScanLine);
    for (int c = 0; c < PictureColumns; ++c) {
      picture.cells[t][c] = ComposeCell(machine.shownCell(row, c), dac, depth, brightBackgrounds);
    }
    // With 8-line cells t = 3 shows text row 7, so a cursor on row 6 matches no t and stays
    // hidden. Where taller cells repeat a row, the first t keeps a visible cursor.
    if (row == cursorRow && !picture.cursorShown) {
      picture.cursorShown = machine.cursorVisible();
      picture.cursorRow = t;
    }
  }
}

bool RowHasInk(const TerminalScreen& picture, int row) {
  for (const TerminalCell& cell : picture.cells[row]) {
    // A glyph in its background's own colour still counts as ink.
    if (!cell.blank() || cell.bg != picture.border) return true;
  }
  return false;
}
