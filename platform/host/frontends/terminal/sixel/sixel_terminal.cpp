#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

#include <vector>

#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/picture/raster.h"
#include "platform/key_codes.h"

namespace {

constexpr int SixelAttribute = 4;
constexpr int DisplayModeNumber = 80;
constexpr int CellSizeReply = 6, WindowSizeReply = 4;
constexpr int ColourRegistersItem = 1, GeometryItem = 2;
constexpr int ParameterLimit = 100000;

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

// DECRQM of mode 80, the colour registers and largest image
// (XTSMGRAPHICS), the cell and text-area sizes, the device attributes.
const char SixelQuestions[] = "\x1b[?80$p\x1b[?1;1S\x1b[?2;1S\x1b[14t\x1b[16t\x1b[c";
const char SizeQuestions[] = "\x1b[14t\x1b[16t\x1b[c";

void SixelReplyParser::Flush(std::string& other) {
  other += held_;
  held_.clear();
}

void SixelReplyParser::Feed(uint8_t byte, SixelTerminal& terminal, std::string& other) {
  if (held_.empty()) {
    if (byte == EscapeCode) {
      held_.push_back((char)byte);
    } else {
      other.push_back((char)byte);
    }
    return;
  }
  if (byte == EscapeCode) {  // a new sequence: the held one was something else
    Flush(other);
    held_.push_back((char)byte);
    return;
  }
  held_.push_back((char)byte);
  if (held_.size() == 2) {
    if (byte != '[') Flush(other);
    return;
  }
  if (IsFinal(byte)) {
    Finish(terminal, other);
  } else if (held_.size() > LongestReply || byte < 0x20) {
    Flush(other);
  }
}

// A whole control sequence in held_: a reply is taken, anything else passed on.
void SixelReplyParser::Finish(SixelTerminal& terminal, std::string& other) {
  const std::string& s = held_;
  size_t i = 2;
  bool query = i < s.size() && s[i] == '?';
  if (query) ++i;
  std::vector<int> p(1, 0);
  for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'); ++i) {
    if (s[i] == ';') {
      p.push_back(0);
    } else if (p.back() < ParameterLimit) {
      p.back() = p.back() * 10 + (s[i] - '0');
    }
  }
  std::string tail = s.substr(i);  // intermediates and the final byte
  bool taken = true;
  if (query && tail == "c") {
    terminal.answered = true;
    for (size_t k = 1; k < p.size(); ++k) terminal.sixel |= p[k] == SixelAttribute;
  } else if (query && tail == "$y" && p.size() == 2 && p[0] == DisplayModeNumber) {
    terminal.displayMode = p[1];
  } else if (query && tail == "S" && p.size() >= 3 && p[1] == 0) {
    if (p[0] == ColourRegistersItem) terminal.colourRegisters = p[2];
    if (p[0] == GeometryItem && p.size() == 4) {
      terminal.largestWidth = p[2];
      terminal.largestHeight = p[3];
    }
  } else if (!query && tail == "t" && p.size() == 3 && p[0] == CellSizeReply) {
    terminal.cellHeight = p[1];
    terminal.cellWidth = p[2];
  } else if (!query && tail == "t" && p.size() == 3 && p[0] == WindowSizeReply) {
    terminal.windowHeight = p[1];
    terminal.windowWidth = p[2];
  } else {
    taken = false;
  }
  if (taken) {
    held_.clear();
  } else {
    Flush(other);
  }
}

void AskTerminal(TerminalTty& tty, const char* questions, int timeoutMs, SixelTerminal& terminal,
                 std::string& other) {
  if (!tty.Write(questions)) return;
  SixelReplyParser parser;
  terminal.answered = false;
  uint64_t deadline = MonotonicNs() + (uint64_t)timeoutMs * NsPerMs;
  while (!terminal.answered) {
    uint64_t now = MonotonicNs();
    if (now >= deadline) break;
    std::string bytes;
    TerminalTty::Event event = tty.Read(bytes, (int)((deadline - now + NsPerMs - 1) / NsPerMs));
    // A signal's work (a resize, a break) waits for the run; the answer is
    // near. The deadline ends the wait above.
    if (event == TerminalTty::Event::Signal || event == TerminalTty::Event::Timeout) continue;
    if (event != TerminalTty::Event::Input) break;
    for (char b : bytes) parser.Feed((uint8_t)b, terminal, other);
    parser.EndOfRead(other);
  }
  parser.Flush(other);
}

std::string SixelProblem(const SixelTerminal& t, bool kernelKnowsPixels) {
  if (!t.answered) return "the terminal did not answer the question for its device attributes";
  if (!t.sixel) return "the terminal does not show sixel pictures (its device attributes lack 4)";
  if (t.displayMode == 0) {
    return "the terminal does not keep sixel pictures in place (it does not know sixel display "
           "mode, 80)";
  }
  if (t.colourRegisters != 0 && t.colourRegisters < TextColours) {
    return "the terminal has " + std::to_string(t.colourRegisters) +
           " sixel colour registers; the picture needs 16";
  }
  bool sized = (t.cellWidth > 0 && t.cellHeight > 0) || (t.windowWidth > 0 && t.windowHeight > 0);
  if (!sized && !kernelKnowsPixels) {
    return "the terminal does not tell its size in pixels (neither its cells, CSI 16 t, nor its "
           "window, CSI 14 t)";
  }
  return std::string();
}
