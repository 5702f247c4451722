/*
 * Turns the cells the machine shows into two strings for the page, one of UTF-8 text and one of
 * link positions, both walking the same rows so that a link's row and column match the text.
 */
#include "platform/host/frontends/web/web_text.h"

#include "platform/host/finding/links.h"
#include "platform/host/pc/machine.h"
#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/picture/raster.h"

namespace {

// Rounds up, so that a last row cut off by the picture's edge still counts: a picture 200 high
// with cells of 16 would give 13 rows, not 12.
int ShownRows(const Machine& machine) {
  int height = machine.cellHeight();
  return (PictureHeight + height - 1) / height;
}

}  // namespace

std::string ScreenText(const Machine& machine) {
  int rows = ShownRows(machine);
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      text += GlyphUtf8((uint8_t)machine.shownCell(row, column));
    }
    text += '\n';
  }
  return text;
}

std::string ScreenLinks(const Machine& machine) {
  std::string links;
  uint8_t cells[ScreenColumns];
  for (int row = 0; row < ShownRows(machine); ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      cells[column] = (uint8_t)machine.shownCell(row, column);
    }
    for (const Link& link : FindLinks(cells, ScreenColumns)) {
      links += std::to_string(row) + ' ' + std::to_string(link.first) + ' ' +
               std::to_string(link.length) + ' ' + link.url + '\n';
    }
  }
  return links;
}
