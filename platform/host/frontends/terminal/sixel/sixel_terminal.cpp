#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

#include <vector>

#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"
#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/picture/raster.h"
#include "platform/host/stop/stop_request.h"
#include "platform/key_codes.h"

namespace {

constexpr uint8_t Esc = EscapeCode, Bell = 0x07, Delete = 0x7F;
constexpr int SixelAttribute = 4;
constexpr int DisplayModeNumber = 80;
constexpr int CellSizeReply = 6, WindowSizeReply = 4;
constexpr int ColourRegistersItem = 1, GeometryItem = 2;
// Numbers stop growing here, far beyond every bound, so they never overflow.
constexpr int ParameterLimit = 1000000;

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
// The introducers of the string sequences a terminal may answer with:
// DCS, APC, OSC.
bool IsStringIntroducer(uint8_t b) { return b == 'P' || b == '_' || b == ']'; }

bool Within(int value, int least, int most) { return value >= least && value <= most; }
int AtMost(int value, int most) { return value < most ? value : most; }

}  // namespace

// DECRQM of mode 80, the colour registers and largest image
// (XTSMGRAPHICS), the cell and text-area sizes, the terminal's name and
// version (XTVERSION) and identification (DA2), the device attributes.
const char SixelQuestions[] = "\x1b[?80$p\x1b[?1;1S\x1b[?2;1S\x1b[14t\x1b[16t\x1b[>0q\x1b[>c\x1b[c";
const char SizeQuestions[] = "\x1b[14t\x1b[16t\x1b[c";

void SixelReplyParser::Drop() {
  held_.clear();
  kind_ = Kind::None;
  stringEsc_ = false;
}

void SixelReplyParser::Flush(std::string& other) {
  // Only a lone Esc can be a key; any longer start is part of a sequence
  // that never ended.
  if (kind_ == Kind::None && !passing_) other += held_;
  Drop();
  passing_ = false;
}

void SixelReplyParser::Feed(uint8_t byte, SixelTerminal& terminal, std::string& other) {
  if (passing_) {
    // The rest of an overlong sequence, up to its end.
    bool end =
        kind_ == Kind::Control ? IsFinal(byte) : byte == Bell || (stringEsc_ && byte == '\\');
    stringEsc_ = kind_ == Kind::String && byte == Esc;
    if (end) {
      passing_ = false;
      Drop();
    } else if (byte == Esc && kind_ == Kind::Control) {
      passing_ = false;
      Drop();
      held_.push_back((char)byte);
    }
    return;
  }
  if (held_.empty()) {
    if (byte == EscapeCode) {
      held_.push_back((char)byte);
    } else {
      other.push_back((char)byte);
    }
    return;
  }
  if (kind_ == Kind::None) {  // held_ is a lone Esc
    if (byte == Esc) {
      // An Esc right before another is the broken start of something, not
      // a key: the new Esc may begin a sequence.
    } else if (byte == '[') {
      kind_ = Kind::Control;
      held_.push_back((char)byte);
    } else if (IsStringIntroducer(byte)) {
      kind_ = Kind::String;
      held_.push_back((char)byte);
    } else if (byte == '\\') {
      held_.clear();  // a string terminator with no string: the end of one broken off
    } else {
      // Esc and a key (Alt), or the start of a key's SS3 sequence: the
      // key decoder's.
      held_.push_back((char)byte);
      other += held_;
      held_.clear();
    }
    return;
  }
  if (kind_ == Kind::String) {
    if (stringEsc_) {
      stringEsc_ = false;
      if (byte == '\\') {
        held_.push_back((char)byte);
        Finish(terminal, other);
        return;
      }
      // Broken off: the Esc begins something new (and is no key).
      Drop();
      held_.push_back((char)Esc);
      if (byte != Esc) Feed(byte, terminal, other);
      return;
    }
    if (byte == Bell) {
      held_.push_back((char)byte);
      Finish(terminal, other);
      return;
    }
    stringEsc_ = byte == Esc;
    held_.push_back((char)byte);
    if (held_.size() > LongestReply) {
      Drop();
      kind_ = Kind::String;
      passing_ = true;
      stringEsc_ = byte == Esc;
    }
    return;
  }
  // A control sequence.
  if (byte == Esc) {  // broken off: dropped, and the Esc begins anew
    Drop();
    held_.push_back((char)byte);
    return;
  }
  if (byte < 0x20 || byte == Delete) {  // broken off, with the byte that broke it
    Drop();
    return;
  }
  held_.push_back((char)byte);
  if (IsFinal(byte)) {
    Finish(terminal, other);
  } else if (held_.size() > LongestReply) {
    Drop();
    kind_ = Kind::Control;
    passing_ = true;
  }
}

// A whole sequence in held_: a reply is taken, a sequence shaped as a
// reply dropped, a key passed on.
void SixelReplyParser::Finish(SixelTerminal& terminal, std::string& other) {
  if (kind_ == Kind::String) {
    // The kitty graphics query's answer: _G, the query's id, then OK; any
    // other kitty graphics answer but OK is an error. XTVERSION's answer:
    // DCS >| and the terminal's name. No other string is asked for, and
    // none is a key.
    static const std::string KittyQueryAnswer = "\x1b_Gi=" + std::to_string(KittyQueryId) + ";";
    static const std::string VersionStart = "\x1bP>|";
    size_t message = held_.find(';');
    size_t end = held_.size() - (held_.back() == Bell ? 1 : 2);
    if (held_.compare(0, VersionStart.size(), VersionStart) == 0 && end >= VersionStart.size()) {
      // Its text kept printable and short, as it is only ever compared.
      terminal.name.clear();
      for (size_t k = VersionStart.size(); k < end && terminal.name.size() < LongestTerminalName;
           ++k) {
        if (held_[k] >= 0x20 && held_[k] < Delete) terminal.name.push_back(held_[k]);
      }
    } else if (held_.compare(0, 3, KittyCommandStart) == 0 && message != std::string::npos) {
      bool ok = held_.compare(message, std::string::npos, ";OK\x1b\\") == 0;
      if (held_.compare(0, message + 1, KittyQueryAnswer) == 0) {
        terminal.kittyGraphics |= ok;
      } else {
        terminal.kittyRefused |= !ok;
      }
    }
    Drop();
    return;
  }
  const std::string& s = held_;
  size_t i = 2;
  bool query = i < s.size() && s[i] == '?';
  bool privateForm = i < s.size() && s[i] >= '<' && s[i] <= '?';
  if (privateForm) ++i;
  std::vector<int> p(1, 0);
  for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';'); ++i) {
    if (s[i] == ';') {
      p.push_back(0);
    } else if (p.back() < ParameterLimit) {
      p.back() = p.back() * 10 + (s[i] - '0');
    }
  }
  std::string tail = s.substr(i);  // intermediates and the final byte
  // No key's sequence has a private marker, an intermediate, or ends in c or t.
  bool replyShaped = privateForm || tail.size() > 1 || tail == "c" || tail == "t";
  bool secondary = s.size() > 2 && s[2] == '>';
  if (query && tail == "c") {
    terminal.answered = true;
    for (size_t k = 1; k < p.size(); ++k) terminal.sixel |= p[k] == SixelAttribute;
  } else if (secondary && tail == "c" && p.size() >= 2) {
    if (Within(p[0], 0, LargestIdentification) && Within(p[1], 0, LargestIdentification)) {
      terminal.typeCode = p[0];
      terminal.firmware = p[1];
    }
  } else if (query && tail == "$y" && p.size() == 2 && p[0] == DisplayModeNumber) {
    if (Within(p[1], 0, 4)) terminal.displayMode = p[1];
  } else if (query && tail == "S" && p.size() >= 3 && p[1] == 0) {
    if (p[0] == ColourRegistersItem && Within(p[2], 1, MostColourRegisters)) {
      terminal.colourRegisters = p[2];
    }
    if (p[0] == GeometryItem && p.size() == 4 && p[2] > 0 && p[3] > 0) {
      terminal.largestWidth = AtMost(p[2], LargestWindowSide);
      terminal.largestHeight = AtMost(p[3], LargestWindowSide);
    }
  } else if (!privateForm && tail == "t" && p.size() == 3 && p[0] == CellSizeReply) {
    if (Within(p[1], 1, LargestCellHeight) && Within(p[2], 1, LargestCellWidth)) {
      terminal.cellHeight = p[1];
      terminal.cellWidth = p[2];
    }
  } else if (!privateForm && tail == "t" && p.size() == 3 && p[0] == WindowSizeReply) {
    if (Within(p[1], 1, LargestWindowSide) && Within(p[2], 1, LargestWindowSide)) {
      terminal.windowHeight = p[1];
      terminal.windowWidth = p[2];
    }
  } else if (!replyShaped) {
    other += held_;  // a key
  }
  Drop();
}

void AskTerminal(TerminalTty& tty, const char* questions, int timeoutMs, SixelTerminal& terminal,
                 std::string& other) {
  if (!tty.Write(questions)) return;
  SixelReplyParser parser;
  terminal.answered = false;
  uint64_t deadline = MonotonicNs() + (uint64_t)timeoutMs * NsPerMs;
  while (!terminal.answered && !StopRequested()) {
    uint64_t now = MonotonicNs();
    if (now >= deadline) break;
    std::string bytes;
    TerminalTty::Event event = tty.Read(bytes, (int)((deadline - now + NsPerMs - 1) / NsPerMs));
    // A resize waits for the run; the answer is near, and the deadline ends
    // the wait above. A break is taken at once.
    if (event == TerminalTty::Event::Signal || event == TerminalTty::Event::Timeout) continue;
    if (event != TerminalTty::Event::Input) break;
    // Replies may come a byte at a time, so even a lone Esc waits for more.
    for (char b : bytes) parser.Feed((uint8_t)b, terminal, other);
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

bool ScreenPixels(const TerminalTty& tty, const SixelTerminal& terminal, int& width, int& height) {
  int columns = 0, rows = 0;
  bool cells = tty.Size(columns, rows);
  int64_t w = 0, h = 0;
  if (cells && terminal.cellWidth > 0 && terminal.cellHeight > 0) {
    w = (int64_t)columns * terminal.cellWidth;
    h = (int64_t)rows * terminal.cellHeight;
  } else if (terminal.windowWidth > 0 && terminal.windowHeight > 0) {
    w = terminal.windowWidth;
    h = terminal.windowHeight;
  } else if (tty.PixelSize(width, height)) {
    w = width;
    h = height;
  } else {
    return false;
  }
  // Beyond its largest image the terminal shows nothing of ours, and no
  // screen is larger than the bound on any answer.
  int64_t mostWidth = terminal.largestWidth > 0 ? terminal.largestWidth : LargestWindowSide;
  int64_t mostHeight = terminal.largestHeight > 0 ? terminal.largestHeight : LargestWindowSide;
  width = (int)(w < mostWidth ? w : mostWidth);
  height = (int)(h < mostHeight ? h : mostHeight);
  return true;
}
