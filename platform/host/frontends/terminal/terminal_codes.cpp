/*
 * Finds out once, at construction, which of a terminal's sequences are the ECMA-48 ones, and later
 * writes either the short ECMA-48 spelling or the expanded entry. The constructor expands the
 * entries with sample numbers and keeps each verdict beside its entry; the const methods only read
 * these and append to the caller's string. Where a sequence is lacking, a bool method returns
 * false with the string untouched, so that the caller can choose another way.
 */
#include "platform/host/frontends/terminal/terminal_codes.h"

// terminfo's header defines macros named after every capability; it comes
// last, and only tiparm is used.
#include <term.h>

namespace {

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

// CSI n final, n left out where it is 1 (or `omitted`).
void Csi(int n, char final, std::string& out, int omitted = 1) {
  out += "\x1b[";
  if (n != omitted) AppendNumber(n, out);
  out.push_back(final);
}

// tiparm returns a buffer of the library's own that its next call may overwrite, so the bytes are
// copied into a string at once.
std::string Expand(const std::string& cap, int a, int b) {
  const char* bytes = tiparm(cap.c_str(), a, b);
  return bytes ? bytes : "";
}

// The ECMA-48 forms with every parameter written, as terminfo entries spell
// them, for comparing: a sequence of one or two numbers (plus 1 where the
// entry counts from 1), then the final.
std::string Spelled(const char* intro, int first, int second, bool two, const char* final) {
  std::string s = intro;
  AppendNumber(first, s);
  if (two) {
    s += ";";
    AppendNumber(second, s);
  }
  return s + final;
}

}  // namespace

// Two sample pairs are tried, (1, 2) and (3, 7), so that an entry that happens to fit one of them
// is not taken for the ECMA-48 form. With no parameters the entry is compared as it stands and
// ecmaOf37 goes unread. An empty entry gets ecma false, which is how has() knows it is lacking.
TerminalCodes::Cap TerminalCodes::Take(const std::string& entry, const std::string& ecmaOf12,
                                       const std::string& ecmaOf37, int parameters) {
  Cap cap;
  cap.entry = entry;
  cap.ecma = !entry.empty() &&
             (parameters == 0 ? entry == ecmaOf12
                              : Expand(entry, 1, 2) == ecmaOf12 && Expand(entry, 3, 7) == ecmaOf37);
  return cap;
}

TerminalCodes::TerminalCodes(const TerminalCaps& caps) {
  const TerminalCaps::Sequences& s = caps.sequences;
  // plus is 1 for hpa, whose entry takes columns from 0: column 1 must expand to CSI 2 G, column 3
  // to CSI 4 G.
  auto one = [](const char* final, int plus) {
    return std::pair<std::string, std::string>(Spelled("\x1b[", 1 + plus, 0, false, final),
                                               Spelled("\x1b[", 3 + plus, 0, false, final));
  };
  auto take1 = [&](const std::string& entry, const char* final, int plus) {
    auto forms = one(final, plus);
    return Take(entry, forms.first, forms.second, 1);
  };
  cup_ = Take(s.cup, Spelled("\x1b[", 2, 3, true, "H"), Spelled("\x1b[", 4, 8, true, "H"), 2);
  csr_ = Take(s.csr, Spelled("\x1b[", 2, 3, true, "r"), Spelled("\x1b[", 4, 8, true, "r"), 2);
  cuf_ = take1(s.cuf, "C", 0);
  cub_ = take1(s.cub, "D", 0);
  cuu_ = take1(s.cuu, "A", 0);
  cud_ = take1(s.cud, "B", 0);
  hpa_ = take1(s.hpa, "G", 1);
  il_ = take1(s.il, "L", 0);
  dl_ = take1(s.dl, "M", 0);
  ech_ = take1(s.ech, "X", 0);
  ri_ = Take(s.ri, "\x1bM", "", 0);
  il1_ = Take(s.il1, "\x1b[L", "", 0);
  dl1_ = Take(s.dl1, "\x1b[M", "", 0);
  el_ = Take(s.el, "\x1b[K", "", 0);
  // Only the colours 16-255 are ever set: the first 16 differ with every theme.
  auto colour = [](const std::string& entry, const char* intro) {
    Cap cap;
    cap.entry = entry;
    cap.ecma = entry.empty() || (Expand(entry, 100, 0) == std::string(intro) + "100m" &&
                                 Expand(entry, 200, 0) == std::string(intro) + "200m");
    return cap;
  };
  setaf_ = colour(s.setaf, "\x1b[38;5;");
  setab_ = colour(s.setab, "\x1b[48;5;");
  // Without both, or with fewer than 256 (whose setaf cannot name those
  // colours), the ECMA-48 colours, as every colour terminal and GNU screen
  // take them.
  constexpr int PaletteColours = 256;
  // Both flags are set together, so Pen turns to the entries only when neither of them is empty.
  if (s.setaf.empty() || s.setab.empty() || caps.colours < PaletteColours) {
    setaf_.ecma = setab_.ecma = true;
  }
  // Five x's must come out as one x and a repeat of 4, the way Repeat counts.
  repeat_ = RepeatSequence(caps, 'x', 5) == "x\x1b[4b";
}

void TerminalCodes::MoveTo(int row, int column, std::string& out) const {
  if (!cup_.ecma) {
    out += Expand(cup_.entry, row, column);
    return;
  }
  out += "\x1b[";
  // Row 0, column 0 gives CSI H; row 4, column 0 gives CSI 5 H; row 0, column 9 gives CSI 1;10 H,
  // the row written because a column follows.
  if (row != 0 || column != 0) AppendNumber(row + 1, out);
  if (column != 0) {
    out += ";";
    AppendNumber(column + 1, out);
  }
  out += "H";
}

namespace {

// n goes to the entry, shown into the ECMA-48 form. They differ only for ToColumn, where column 9
// is passed to the entry as 9 but written as CSI 10 G.
bool Parameterised(bool ecma, const std::string& entry, int n, char final, int omitted, int shown,
                   std::string& out) {
  if (ecma) {
    Csi(shown, final, out, omitted);
    return true;
  }
  if (entry.empty()) return false;
  out += Expand(entry, n, 0);
  return true;
}

}  // namespace

bool TerminalCodes::Right(int n, std::string& out) const {
  return Parameterised(cuf_.ecma, cuf_.entry, n, 'C', 1, n, out);
}
bool TerminalCodes::Left(int n, std::string& out) const {
  return Parameterised(cub_.ecma, cub_.entry, n, 'D', 1, n, out);
}
bool TerminalCodes::Up(int n, std::string& out) const {
  return Parameterised(cuu_.ecma, cuu_.entry, n, 'A', 1, n, out);
}
bool TerminalCodes::Down(int n, std::string& out) const {
  return Parameterised(cud_.ecma, cud_.entry, n, 'B', 1, n, out);
}
bool TerminalCodes::ToColumn(int column, std::string& out) const {
  return Parameterised(hpa_.ecma, hpa_.entry, column, 'G', 1, column + 1, out);
}
bool TerminalCodes::EraseChars(int n, std::string& out) const {
  return Parameterised(ech_.ecma, ech_.entry, n, 'X', 1, n, out);
}

void TerminalCodes::Region(int top, int bottom, int rows, std::string& out) const {
  if (!csr_.ecma) {
    out += Expand(csr_.entry, top, bottom);
    return;
  }
  out += "\x1b[";
  // rows serves only to recognise the whole screen: with 24 rows, 0 to 23 gives CSI r, and 2 to 9
  // gives CSI 3;10 r.
  if (top != 0 || bottom != rows - 1) {
    AppendNumber(top + 1, out);
    out += ";";
    AppendNumber(bottom + 1, out);
  }
  out += "r";
}

bool TerminalCodes::ReverseIndex(std::string& out) const {
  if (!has(ri_)) return false;
  out += ri_.ecma ? "\x1bM" : ri_.entry;
  return true;
}

bool TerminalCodes::InsertLines(int n, std::string& out) const {
  // Without il1 a single line goes through il, but several lines are not made up from il1, so the
  // result can be false though il1 exists.
  if (n == 1 && has(il1_)) {
    out += il1_.ecma ? "\x1b[L" : il1_.entry;
    return true;
  }
  return Parameterised(il_.ecma, il_.entry, n, 'L', 1, n, out);
}

bool TerminalCodes::DeleteLines(int n, std::string& out) const {
  if (n == 1 && has(dl1_)) {
    out += dl1_.ecma ? "\x1b[M" : dl1_.entry;
    return true;
  }
  return Parameterised(dl_.ecma, dl_.entry, n, 'M', 1, n, out);
}

bool TerminalCodes::EraseToEnd(std::string& out) const {
  if (!has(el_)) return false;
  out += el_.ecma ? "\x1b[K" : el_.entry;
  return true;
}

void TerminalCodes::Repeat(int n, std::string& out) const { Csi(n, 'b', out); }

void TerminalCodes::Pen(ColourDepth depth, const uint32_t* fg, const uint32_t* bg,
                        std::string& out) const {
  if (!fg && !bg) return;
  // True colour bypasses the entries, whose parameter is a palette index. Palette colours 20 on
  // 200 go out together as CSI 38;5;20;48;5;200 m; a null colour is left as the terminal has it.
  if (depth == ColourDepth::TrueColour || (setaf_.ecma && setab_.ecma)) {
    out += "\x1b[";
    if (fg) AppendSgrColour(false, *fg, depth, out);
    if (fg && bg) out += ";";
    if (bg) AppendSgrColour(true, *bg, depth, out);
    out += "m";
    return;
  }
  if (fg) out += Expand(setaf_.entry, (int)*fg, 0);
  if (bg) out += Expand(setab_.entry, (int)*bg, 0);
}
