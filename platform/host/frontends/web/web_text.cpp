/*
 * Builds the screen's text as UTF-8, row by row, from the low byte of each shown cell.
 */
#include "platform/host/frontends/web/web_text.h"

#include "platform/host/pc/machine.h"
#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/picture/raster.h"

std::string ScreenText(const Machine& machine) {
  int height = machine.cellHeight();
  // Rounds up, so a last row only partly inside the picture still gets its line.
  int rows = (PictureHeight + height - 1) / height;
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      text += GlyphUtf8((uint8_t)machine.shownCell(row, column));
    }
    text += '\n';
  }
  return text;
}
