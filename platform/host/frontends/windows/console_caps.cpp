// terminal_caps.h for the Windows console, which has no terminfo: the
// console's VT interpreter (conhost since Windows 10, Windows Terminal)
// places the cursor, moves, scrolls and erases with the ECMA-48 sequences
// (erasing in the background colour), keeps the shell's screen on its
// alternate screen, sets 24-bit colours and shows UTF-8, so the line
// drawings go out as Unicode and no repeat is used.
#include "platform/host/frontends/terminal/terminal_caps.h"

TerminalCaps ReadTerminalCaps(const char*, int) {
  TerminalCaps caps;
  caps.term = "windows-console";
  caps.known = true;
  caps.cursorAddressing = true;
  caps.backgroundErase = true;
  caps.colours = 256;
  caps.enterScreen = "\x1b[?1049h";
  caps.exitScreen = "\x1b[?1049l";
  TerminalCaps::Sequences& s = caps.sequences;
  s.cup = "\x1b[%i%p1%d;%p2%dH";
  s.csr = "\x1b[%i%p1%d;%p2%dr";
  s.cuf = "\x1b[%p1%dC";
  s.cub = "\x1b[%p1%dD";
  s.cuu = "\x1b[%p1%dA";
  s.cud = "\x1b[%p1%dB";
  s.hpa = "\x1b[%i%p1%dG";
  s.il = "\x1b[%p1%dL";
  s.dl = "\x1b[%p1%dM";
  s.ech = "\x1b[%p1%dX";
  s.ri = "\x1bM";
  s.il1 = "\x1b[L";
  s.dl1 = "\x1b[M";
  s.el = "\x1b[K";
  return caps;
}

std::string RepeatSequence(const TerminalCaps&, char, int) { return ""; }

std::string TerminalRefusal(const TerminalCaps&) { return ""; }

ColourDepth ColourDepthFromEnvironment() { return ColourDepth::TrueColour; }
