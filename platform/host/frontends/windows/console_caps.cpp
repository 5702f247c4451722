// terminal_caps.h for the Windows console, which has no terminfo: the
// console's VT interpreter (conhost since Windows 10, Windows Terminal)
// places the cursor, sets 24-bit colours and shows UTF-8, so the line
// drawings go out as Unicode and no repeat is used.
#include "platform/host/frontends/terminal/terminal_caps.h"

TerminalCaps ReadTerminalCaps(const char*, int) {
  TerminalCaps caps;
  caps.term = "windows-console";
  caps.known = true;
  caps.cursorAddressing = true;
  return caps;
}

std::string RepeatSequence(const TerminalCaps&, char, int) { return ""; }

std::string TerminalRefusal(const TerminalCaps&) { return ""; }

ColourDepth ColourDepthFromEnvironment() { return ColourDepth::TrueColour; }
