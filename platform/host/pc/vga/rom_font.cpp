// The adapter's own font on the host. It is in force only while a run's
// screen is blank (after a mode set), so a plain face is enough: every
// printable code is a framed pattern of its own bits, 00h, 20h and FFh blank.
#include "platform/host/pc/vga/rom_font.h"

namespace {
struct RomFontTable {
  uint8_t bytes[256 * 16];
};

constexpr RomFontTable MakeRomFont() {
  RomFontTable t = {};
  for (int c = 0; c < 256; ++c) {
    if (c == 0x00 || c == 0x20 || c == 0xFF) continue;
    t.bytes[c * 16 + 3] = 0x7E;
    for (int r = 4; r <= 11; ++r)
      t.bytes[c * 16 + r] = (uint8_t)(0x42 | ((c >> (r - 4)) & 1 ? 0x18 : 0));
    t.bytes[c * 16 + 12] = 0x7E;
  }
  return t;
}

constexpr RomFontTable Table = MakeRomFont();
}  // namespace

const uint8_t (&RomFontBytes)[256 * 16] = Table.bytes;
