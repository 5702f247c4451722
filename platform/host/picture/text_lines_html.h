// Lines of text cells as one web page that stands alone: the text in a
// <pre> that can be selected and copied, in the text mode's colours and
// drawn in the program's own font, carried in the page as a web font made
// from its bitmap (bitmap_web_font.h), so that at 16 CSS pixels a line
// every cell is 9x16 pixels as the adapter draws it.
#pragma once
#include <cstdint>
#include <string>

constexpr int HtmlLineCells = 80;
constexpr int HtmlPaletteColours = 16;

struct HtmlPageLook {
  const uint8_t* font;  // 256 glyphs of 16 row bytes, bit 7 leftmost
  // The 16 text colours as 0x00RRGGBB.
  uint32_t palette[HtmlPaletteColours];
  // The attribute most cells have: the <pre>'s own colours.
  uint8_t pageAttribute;
  // Bit 7 lights the background (iCE colours); else it blinks, shown in
  // its visible phase.
  bool brightBackgrounds = false;
};

// Everything before the first line, title (UTF-8, escaped here) in the head.
std::string HtmlPageStart(const std::string& title, const HtmlPageLook& look);
// One line of cells (character code low, attribute high), cut to 80; blank
// cells at its end in the page's background are left out.
void AppendHtmlLine(const uint16_t* cells, int count, const HtmlPageLook& look, std::string& out);
// Everything after the last line.
std::string HtmlPageEnd();
