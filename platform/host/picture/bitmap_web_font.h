// A bitmap font of 256 glyphs of 8x16 dots as a TrueType font a browser
// takes: each glyph drawn as the text mode draws its cell, 9 dots wide (the
// ninth repeating the eighth for the line graphics C0h-DFh), its dots as
// square outlines on a grid of whole pixels at 16 pixels to the em, so that
// at that size every dot falls on one pixel. Each glyph is reached by the
// Unicode picture of its code (glyph_unicode.h).
#pragma once
#include <cstdint>
#include <string>

// Font units of one dot, and the font's em: 16 dots high.
constexpr int FontUnitsPerDot = 64;
constexpr int FontUnitsPerEm = 16 * FontUnitsPerDot;
// Dot rows above the baseline (the rest are below it).
constexpr int FontAscentDots = 12;

// The font (font: 256 glyphs of 16 row bytes, bit 7 leftmost) as the bytes
// of a TrueType file named family.
std::string BitmapTrueTypeFont(const uint8_t* font, const std::string& family);
