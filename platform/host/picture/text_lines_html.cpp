/*
 * Builds a web page as text in three steps: the start, then the lines in order, then the end. The
 * start embeds the font and defines one foreground and one background class for each palette
 * colour; the lines name those classes by number, so the same look must go to both. Each line
 * closes the span it opens, so no colour carries over to the next.
 */
#include "platform/host/picture/text_lines_html.h"

#include <cstdio>

#include "platform/host/pc/vga/vga_attribute.h"
#include "platform/host/picture/base64.h"
#include "platform/host/picture/bitmap_web_font.h"
#include "platform/host/picture/cell_dots.h"
#include "platform/host/picture/glyph_unicode.h"

namespace {

constexpr char FontFamily[] = "Quarven VGA";

// With bright backgrounds the whole high nibble counts: attribute 9Fh gives colour 9.
int Background(uint8_t attribute, const HtmlPageLook& look) {
  return look.brightBackgrounds ? attribute >> 4 : BackgroundOf(attribute);
}

std::string CssColour(uint32_t rgb) {
  // Room for the hash, six digits and the ending zero; the mask keeps a set top byte from making
  // more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", (unsigned)(rgb & 0xFFFFFF));
  return text;
}

// Bytes are compared as unsigned, so those of UTF-8 sequences, 80h and up, pass through unchanged.
void AppendEscaped(const std::string& text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // No control character has a place in a page.
        if ((uint8_t)c >= 0x20 && c != 0x7F) out += c;
    }
  }
}

// Chosen by code point rather than by character code. Quotes need no escape here, as the glyphs
// stand between tags and not in an attribute.
void AppendGlyph(uint8_t code, std::string& out) {
  switch (GlyphCodePoint(code)) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += GlyphUtf8(code);
  }
}

}  // namespace

std::string HtmlPageStart(const std::string& title, const HtmlPageLook& look) {
  const uint32_t* colours = look.palette;
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>";
  AppendEscaped(title, page);
  page += "</title>\n<style>\n@font-face{font-family:\"";
  page += FontFamily;
  page += "\";src:url(data:font/ttf;base64,";
  AppendBase64(BitmapTrueTypeFont(look.font, FontFamily), page);
  page += ") format(\"truetype\");font-display:block}\n";
  const std::string background = CssColour(colours[Background(look.pageAttribute, look)]);
  // An em measured in dots, used as both font size and line height, so that one dot of a glyph is
  // one CSS pixel.
  const int cellHeight = FontUnitsPerEm / FontUnitsPerDot;
  page += "html,body{margin:0;padding:0;background:" + background + "}\n";
  // Every cell on whole pixels, nothing between or over the glyphs.
  page += "pre{margin:0;padding:0;font:" + std::to_string(cellHeight) + "px/" +
          std::to_string(cellHeight) + "px \"" + FontFamily +
          "\",monospace;font-kerning:none;font-variant-ligatures:none;"
          "font-synthesis:none;letter-spacing:0;tab-size:" +
          std::to_string(CellWidth) + ";width:" + std::to_string(HtmlLineCells * CellWidth) +
          "px;color:" + CssColour(colours[ForegroundOf(look.pageAttribute)]) +
          ";background:" + background + "}\n";
  for (int c = 0; c < HtmlPaletteColours; ++c) {
    page += ".f" + std::to_string(c) + "{color:" + CssColour(colours[c]) + "}";
    page += ".b" + std::to_string(c) + "{background:" + CssColour(colours[c]) + "}\n";
  }
  // The line break after <pre> is dropped by the parser: the first line
  // follows it, even when empty.
  page += "</style>\n</head><body><pre>\n";
  return page;
}

void AppendHtmlLine(const uint16_t* cells, int count, const HtmlPageLook& look, std::string& out) {
  if (count > HtmlLineCells) count = HtmlLineCells;
  const int pageBackground = Background(look.pageAttribute, look);
  // A blank in another background ends the trimming, because its colour shows.
  while (count > 0) {
    uint8_t code = (uint8_t)cells[count - 1], attribute = (uint8_t)(cells[count - 1] >> 8);
    if (!GlyphBlank(code) || Background(attribute, look) != pageBackground) break;
    --count;
  }
  bool inSpan = false;
  int fg = -1, bg = -1;
  for (int i = 0; i < count; ++i) {
    uint8_t code = (uint8_t)cells[i], attribute = (uint8_t)(cells[i] >> 8);
    // A blank's foreground shows nowhere: it keeps the span it is in.
    int cellBg = Background(attribute, look);
    // A blank outside a span, or on a background other than the span's, takes the page's
    // foreground. On the page's background it then needs no span at all.
    int cellFg = !GlyphBlank(code)        ? ForegroundOf(attribute)
                 : inSpan && cellBg == bg ? fg
                                          : ForegroundOf(look.pageAttribute);
    // Outside a span this holds for every cell, which only works out again whether one is needed.
    // With page attribute 07h, the cells "Hi" in 4Fh become a span of class "f15 b4"; on the
    // page's own background the b class is left out.
    if (!inSpan || cellFg != fg || cellBg != bg) {
      if (inSpan) out += "</span>";
      inSpan = cellFg != ForegroundOf(look.pageAttribute) || cellBg != pageBackground;
      fg = cellFg;
      bg = cellBg;
      if (inSpan) {
        out += "<span class=\"f" + std::to_string(fg);
        if (bg != pageBackground) out += " b" + std::to_string(bg);
        out += "\">";
      }
    }
    AppendGlyph(code, out);
  }
  if (inSpan) out += "</span>";
  out += '\n';
}

std::string HtmlPageEnd() { return "</pre></body></html>\n"; }
