// How a text cell looks on a terminal: the picture of its character code in
// Unicode (code page 437's drawings, never a control) and its colours as the
// terminal is told them.
#pragma once
#include <cstdint>
#include <string>

enum class ColourDepth { TrueColour, Palette256 };

// The Unicode picture of a character code. 00h, 20h and FFh are blank.
uint32_t GlyphCodePoint(uint8_t code);
bool GlyphBlank(uint8_t code);
// The picture in UTF-8, one to three bytes.
const std::string& GlyphUtf8(uint8_t code);
// The character code whose picture is this code point (0 when none), so
// that typed Unicode text reaches the PC as its code page 437 bytes.
uint8_t CodeForCodePoint(uint32_t codePoint);

// A DAC entry (three 6-bit values) as the terminal is told it: 0xRRGGBB in
// true colour, an index 16-255 of the 256-colour palette otherwise.
uint32_t TerminalColour(const uint8_t* rgb6, ColourDepth depth);
// The nearest colour of the 6x6x6 cube and grey ramp (16-255); the first 16
// entries are left out, as every terminal theme sets them differently.
uint8_t Nearest256(uint8_t red, uint8_t green, uint8_t blue);
