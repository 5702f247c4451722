// The bytes a character code goes out as, fit for the terminal's character
// set: its UTF-8 picture where the locale's set is UTF-8; elsewhere 7-bit
// bytes only, the line drawings through the alternate character set the
// terminal announces (terminfo acsc), as curses draws them, and a plain
// ASCII likeness for the rest. No byte 80h-9Fh ever goes out on its own,
// where a terminal in 8-bit mode would take it for a control.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/host/frontends/terminal/terminal_caps.h"

class GlyphEncoding {
 public:
  // UTF-8 pictures of code page 437.
  static const GlyphEncoding& Utf8();
  // 7-bit bytes for a terminal with these abilities.
  static GlyphEncoding SevenBit(const TerminalCaps& caps);
  // UTF-8 where the locale says so, else 7-bit for caps.
  static GlyphEncoding ForLocale(const TerminalCaps& caps);

  bool utf8() const { return utf8_; }
  // The bytes of code, complete in themselves: a glyph of the alternate set
  // switches it on and off again around itself.
  const std::string& Bytes(uint8_t code) const { return bytes_[code]; }
  // Sent once before any glyph (enacs), and at the end to leave the
  // terminal in its normal set.
  const std::string& start() const { return enable_; }
  const std::string& normalSet() const { return exit_; }
  // Drops the switch off and on again between alternate glyphs that follow
  // each other in out.
  void Compact(std::string& out) const;

 private:
  GlyphEncoding() = default;
  bool utf8_ = false;
  std::array<std::string, 256> bytes_;
  std::string enter_, exit_, enable_;
};
