// The pictures of the ROM font's 256 glyphs in Unicode: code page 437, its
// control codes as the drawings the font shows for them, for every display
// that hands text on (a terminal, the web page's text layer).
#pragma once
#include <cstdint>
#include <string>

// The Unicode picture of a character code. 00h, 20h and FFh are blank.
uint32_t GlyphCodePoint(uint8_t code);
bool GlyphBlank(uint8_t code);
// The picture in UTF-8, one to three bytes.
const std::string& GlyphUtf8(uint8_t code);
// The character code whose picture is this code point (0 when none), so
// that typed Unicode text reaches the PC as its code page 437 bytes.
uint8_t CodeForCodePoint(uint32_t codePoint);
