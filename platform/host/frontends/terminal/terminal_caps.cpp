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

// The same without the padding terminfo writes as $<5> or $<3*/>: a delay
// for tputs, which would reach the terminal as text if sent.
std::string SequenceCap(const char* name) {
  std::string value = StringCap(name), bare;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '$' && i + 1 < value.size() && value[i + 1] == '<') {
      size_t end = value.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    bare.push_back(value[i]);
  }
  return bare;
}

}  // namespace

ColourDepth ColourDepthFromEnvironment() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (std::getenv("STY")) return ColourDepth::Palette256;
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
  caps.acsc = SequenceCap("acsc");
  caps.enterAlternate = SequenceCap("smacs");
  caps.exitAlternate = SequenceCap("rmacs");
  caps.enableAlternate = SequenceCap("enacs");
  caps.repeat = SequenceCap("rep");
  caps.backgroundErase = tigetflag("bce") > 0;
  caps.lastColumnKeepsRow = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  int colours = tigetnum("colors");
  caps.colours = colours > 0 ? colours : 0;
  TerminalCaps::Sequences& s = caps.sequences;
  s.cup = SequenceCap("cup");
  s.cuf = SequenceCap("cuf");
  s.cub = SequenceCap("cub");
  s.cuu = SequenceCap("cuu");
  s.cud = SequenceCap("cud");
  s.hpa = SequenceCap("hpa");
  s.csr = SequenceCap("csr");
  s.ri = SequenceCap("ri");
  s.il = SequenceCap("il");
  s.dl = SequenceCap("dl");
  s.il1 = SequenceCap("il1");
  s.dl1 = SequenceCap("dl1");
  s.el = SequenceCap("el");
  s.ech = SequenceCap("ech");
  s.setaf = SequenceCap("setaf");
  s.setab = SequenceCap("setab");
  caps.enterScreen = SequenceCap("smcup");
  caps.exitScreen = SequenceCap("rmcup");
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
