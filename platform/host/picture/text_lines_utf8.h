// Lines of code page 437 text as UTF-8 text to paste elsewhere: each byte
// the Unicode picture the font shows for it (glyph_unicode.h), so that the
// control codes come out as their drawings and never act where the text is
// shown; at most 80 characters a line, each ended by an LF.
#pragma once
#include <cstdint>
#include <string>

constexpr int TextLineCells = 80;

// Appends one line, cut to 80 characters, and its LF.
void AppendUtf8Line(const uint8_t* chars, int length, std::string& out);
