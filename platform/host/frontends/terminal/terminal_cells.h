// How a text cell looks on a terminal: the picture of its character code in
// Unicode (code page 437's drawings, never a control) and its colours as the
// terminal is told them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/picture/glyph_unicode.h"

enum class ColourDepth { TrueColour, Palette256 };

// A DAC entry (three 6-bit values) as the terminal is told it: 0xRRGGBB in
// true colour, an index 16-255 of the 256-colour palette otherwise.
uint32_t TerminalColour(const uint8_t* rgb6, ColourDepth depth);
// The nearest colour of the 6x6x6 cube and grey ramp (16-255); the first 16
// entries are left out, as every terminal theme sets them differently.
uint8_t Nearest256(uint8_t red, uint8_t green, uint8_t blue);
// A colour as TerminalColour gives it (0xRRGGBB, or an index of 256) in the
// parameters of SGR: "38;2;r;g;b" or "38;5;n", 48 for the background.
void AppendSgrColour(bool background, uint32_t colour, ColourDepth depth, std::string& out);
