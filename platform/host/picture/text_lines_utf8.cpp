/*
 * Turns bytes into UTF-8 glyph by glyph; a length of zero or less appends just the LF.
 */
#include "platform/host/picture/text_lines_utf8.h"

#include "platform/host/picture/glyph_unicode.h"

void AppendUtf8Line(const uint8_t* chars, int length, std::string& out) {
  if (length > TextLineCells) length = TextLineCells;
  for (int i = 0; i < length; ++i) out += GlyphUtf8(chars[i]);
  out += '\n';
}
