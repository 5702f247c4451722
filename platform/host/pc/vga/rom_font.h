// The adapter's own font, brought back by every mode set: a plain face of
// our own, distinct from the program's. 16 bytes a glyph.
#pragma once
#include <cstdint>

extern const uint8_t (&RomFontBytes)[256 * 16];
