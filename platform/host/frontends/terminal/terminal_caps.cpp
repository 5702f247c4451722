#include "platform/host/frontends/terminal/terminal_caps.h"

#include <cstdlib>
#include <cstring>

// terminfo's header defines macros named after every capability; it comes
// last, and only the functions that take capability names are used.
#include <term.h>

namespace {

constexpr int TerminfoOk = 0;  // OK of curses.h

// A string capability of the entry now loaded, "" when absent or cancelled.
std::string StringCap(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == (char*)-1) return "";
  return value;
}

}  // namespace

ColourDepth ColourDepthFromEnvironment() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm && (!std::strcmp(colourTerm, "truecolor") || !std::strcmp(colourTerm, "24bit"))) {
    return ColourDepth::TrueColour;
  }
  return ColourDepth::Palette256;
}

TerminalCaps ReadTerminalCaps(const char* term, int fd) {
  TerminalCaps caps;
  const char* name = term ? term : std::getenv("TERM");
  caps.term = name ? name : "";
  if (caps.term.empty()) return caps;
  int error = 0;
  TERMINAL* outer = cur_term;
  if (setupterm(caps.term.c_str(), fd, &error) != TerminfoOk) {
    set_curterm(outer);
    return caps;
  }
  caps.known = true;
  caps.cursorAddressing = !StringCap("cup").empty();
  caps.acsc = StringCap("acsc");
  caps.enterAlternate = StringCap("smacs");
  caps.exitAlternate = StringCap("rmacs");
  caps.enableAlternate = StringCap("enacs");
  caps.repeat = StringCap("rep");
  // Everything needed is copied: the entry is let go at once.
  TERMINAL* loaded = set_curterm(outer);
  del_curterm(loaded);
  return caps;
}

std::string RepeatSequence(const TerminalCaps& caps, char ch, int count) {
  if (caps.repeat.empty() || count < 1) return "";
  const char* bytes = tiparm(caps.repeat.c_str(), (int)(unsigned char)ch, count);
  return bytes ? bytes : "";
}

std::string TerminalRefusal(const TerminalCaps& caps) {
  const std::string wanted =
      "run quarven in a terminal that can, such as xterm, or set TERM to its type";
  if (caps.term.empty()) {
    return "TERM is not set, so the terminal's abilities are unknown; " + wanted;
  }
  if (!caps.known) {
    return "the terminal type '" + caps.term +
           "' (TERM) is not in the terminfo database, so its abilities are unknown; " + wanted;
  }
  if (!caps.cursorAddressing) {
    return "the terminal type '" + caps.term + "' (TERM) cannot place the cursor; " + wanted;
  }
  return "";
}
