#include "platform/host/frontends/terminal/terminal_charset.h"

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/run/locale_charset.h"

namespace {

// A plain ASCII likeness of each code, sixteen a row: letters without their
// accents, lines and corners as - | = +, shades and blocks by their weight.
constexpr char Likeness[16][17] = {
    " oO*+**o#o#mfdd*", "><|!PS_|^v><L-^v",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~^",
    "CueaaaaceeeiiiAA", "EaAooouuyOUcLYPf",  "aiounNao?--%%!<>",  ":%#|++++++|+++++",
    "++++-++++++++=++", "+++++++++++#_[]\"", "aBG*SsutF0Od8fen",  "=#><||/~'..vn2# ",
};

// Codes drawn through the alternate set, by the VT100 character that names
// the drawing in acsc (as curses's ACS_ names do); double lines take the
// single ones.
struct Alternate {
  uint8_t code;
  char name;
};
constexpr Alternate Alternates[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
    {0x1B, ','}, {0x1C, 'm'}, {0x1E, '-'}, {0x1F, '.'}, {0x9C, '}'}, {0xB1, 'a'}, {0xB3, 'x'},
    {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'},
    {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'},
    {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'},
    {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'}, {0xE3, '{'}, {0xF1, 'g'},
    {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'}, {0xFE, '0'},
};

bool Printable(char c) { return c >= 0x20 && c < 0x7F; }

// Only 7-bit bytes, so that the switch itself cannot hold an 8-bit control.
bool SevenBitOnly(const std::string& s) {
  for (char c : s) {
    if ((unsigned char)c >= 0x80) return false;
  }
  return true;
}

}  // namespace

const GlyphEncoding& GlyphEncoding::Utf8() {
  static const GlyphEncoding encoding = [] {
    GlyphEncoding e;
    e.utf8_ = true;
    for (int code = 0; code < 256; ++code) e.bytes_[code] = GlyphUtf8((uint8_t)code);
    return e;
  }();
  return encoding;
}

GlyphEncoding GlyphEncoding::SevenBit(const TerminalCaps& caps) {
  GlyphEncoding e;
  for (int code = 0; code < 256; ++code) e.bytes_[code] = Likeness[code >> 4][code & 15];
  bool alternate = !caps.enterAlternate.empty() && !caps.exitAlternate.empty() &&
                   SevenBitOnly(caps.enterAlternate) && SevenBitOnly(caps.exitAlternate) &&
                   SevenBitOnly(caps.enableAlternate);
  if (!alternate) return e;
  e.enter_ = caps.enterAlternate;
  e.exit_ = caps.exitAlternate;
  e.enable_ = caps.enableAlternate;
  // acsc pairs a drawing's VT100 name with the character that shows it here.
  char shownBy[128] = {};
  for (size_t i = 0; i + 1 < caps.acsc.size(); i += 2) {
    char name = caps.acsc[i], shown = caps.acsc[i + 1];
    if (Printable(name) && Printable(shown)) shownBy[(int)name] = shown;
  }
  for (const Alternate& a : Alternates) {
    if (shownBy[(int)a.name]) e.bytes_[a.code] = e.enter_ + shownBy[(int)a.name] + e.exit_;
  }
  return e;
}

GlyphEncoding GlyphEncoding::ForLocale(const TerminalCaps& caps) {
  return LocaleIsUtf8() ? Utf8() : SevenBit(caps);
}

void GlyphEncoding::Compact(std::string& out) const {
  if (exit_.empty()) return;
  const std::string between = exit_ + enter_;
  size_t found = out.find(between);
  if (found == std::string::npos) return;
  std::string compact;
  compact.reserve(out.size());
  size_t from = 0;
  for (; found != std::string::npos; found = out.find(between, from)) {
    compact.append(out, from, found - from);
    from = found + between.size();
  }
  compact.append(out, from, std::string::npos);
  out.swap(compact);
}
