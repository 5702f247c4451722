#include "platform/host/frontends/web/web_text.h"

#include "platform/host/pc/machine.h"
#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/picture/raster.h"

std::string ScreenText(const Machine& machine) {
  int height = (machine.crtc(CrtcMaxScanLine) & 0x1F) + 1;
  int start = machine.crtc(CrtcStartHigh) << 8 | machine.crtc(CrtcStartLow);
  int rows = (PictureHeight + height - 1) / height;
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      int index = start + row * TextColumns + column;
      text += GlyphUtf8(index < TextCells ? (uint8_t)machine.cell(index) : 0);
    }
    text += '\n';
  }
  return text;
}
