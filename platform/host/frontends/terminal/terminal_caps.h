// What the terminal can do, read from its terminfo entry (TERM) rather than
// assumed: cursor addressing, the alternate character set with its line
// drawings, the repeat capability, background erase and the sequences the
// text display sends (terminal_codes.h).
#pragma once
#include <string>

#include "platform/host/frontends/terminal/terminal_cells.h"

struct TerminalCaps {
  std::string term;               // TERM as found; empty when unset
  bool known = false;             // terminfo has an entry for it
  bool cursorAddressing = false;  // cup
  std::string acsc;               // pairs: a VT100 line-drawing character, the terminal's own
  std::string enterAlternate, exitAlternate, enableAlternate;  // smacs, rmacs, enacs
  std::string repeat;            // rep, unexpanded; empty when the terminal has none
  bool backgroundErase = false;  // bce
  // A character written in the last column leaves the cursor on its row
  // (xenl, the wrap deferred to the next character, or no am at all).
  bool lastColumnKeepsRow = false;
  int colours = 0;  // colors; 0 where not told
  // The sequences the text display moves, scrolls, erases and colours
  // with, unexpanded, without their padding ($<...>, which only tputs
  // reads); empty where the entry has none.
  // smcup, rmcup: the alternate screen, which keeps the shell's screen for
  // its return; empty where the terminal has none.
  std::string enterScreen, exitScreen;
  struct Sequences {
    std::string cup, cuf, cub, cuu, cud, hpa, csr, ri, il, dl, il1, dl1, el, ech, setaf, setab;
  } sequences;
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

// Colour depth from the environment: 24-bit where COLORTERM says so, but
// never inside GNU screen (STY set), which drops such colours whatever the
// outer terminal takes.
ColourDepth ColourDepthFromEnvironment();
