// What the terminal can do, read from its terminfo entry (TERM) rather than
// assumed: cursor addressing, the alternate character set with its line
// drawings, and the repeat capability.
#pragma once
#include <string>

#include "platform/host/frontends/terminal/terminal_cells.h"

struct TerminalCaps {
  std::string term;               // TERM as found; empty when unset
  bool known = false;             // terminfo has an entry for it
  bool cursorAddressing = false;  // cup
  std::string acsc;               // pairs: a VT100 line-drawing character, the terminal's own
  std::string enterAlternate, exitAlternate, enableAlternate;  // smacs, rmacs, enacs
  std::string repeat;  // rep, unexpanded; empty when the terminal has none
};

// The entry of term (nullptr: $TERM); fd is the terminal, for terminfo's
// set-up. Nothing is written to fd.
TerminalCaps ReadTerminalCaps(const char* term, int fd);

// The bytes that show ch count times through rep, or "" where the terminal
// has no rep.
std::string RepeatSequence(const TerminalCaps& caps, char ch, int count);

// Why the viewer cannot run on this terminal, as one line saying which
// terminal would do; empty when it can.
std::string TerminalRefusal(const TerminalCaps& caps);

// Colour depth from the environment (COLORTERM).
ColourDepth ColourDepthFromEnvironment();
