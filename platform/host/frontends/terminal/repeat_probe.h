// Whether the terminal does REP (CSI b), seen rather than taken from TERM:
// many terminals that call themselves xterm repeat nothing or only ASCII,
// and a multiplexer in between (over ssh too, where no variable tells of it)
// decides for itself. The question writes a character and CSI b, asks where
// the cursor is, then the same with a non-ASCII glyph; a repeat done moves
// the cursor one column more. Until both answers came, and for good where
// they never come or make no sense, nothing is repeated.
#pragma once
#include <string>

#include "platform/host/frontends/terminal/terminal_codes.h"
#include "platform/host/frontends/terminal/terminal_keys.h"

class RepeatProbe {
 public:
  // The row (0-based) the question is written on, at its first column: its
  // answers name row 2, which no key's sequence does (CSI 1;5R is Ctrl+F3).
  static constexpr int Row = 1;

  // The bytes of the question; glyph: the bytes the display sends for a
  // non-ASCII glyph, "" where it repeats none (7-bit glyphs: only ASCII is
  // asked about). The page drawn next overwrites what it wrote.
  std::string Ask(const TerminalCodes& codes, const std::string& glyph);
  // Takes the terminal's next cursor report; true when it settles the
  // question (repeat, onlyAscii tell how).
  bool Take(const CursorReport& report);
  bool repeat() const { return repeat_; }
  bool onlyAscii() const { return onlyAscii_; }

 private:
  int expected_ = 0;  // answers still to come
  bool nonAscii_ = false;
  int asciiColumn_ = 0;  // the first answer's column
  bool repeat_ = false, onlyAscii_ = false;
};
