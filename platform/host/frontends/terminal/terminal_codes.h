// The control sequences the text display sends, each taken from the
// terminal's terminfo entry. Where the entry's sequence is the ECMA-48 form
// (as for xterm and its kin), the shortest spelling of that form goes out
// (a parameter of 1 left out, CSI r for the whole screen); where it is
// another, the entry's own, expanded; where the entry has none, the
// display does without (see each).
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_cells.h"

class TerminalCodes {
 public:
  // ECMA-48 throughout.
  TerminalCodes() = default;
  explicit TerminalCodes(const TerminalCaps& caps);

  // Each appends to out; those returning bool append nothing and return
  // false where the entry has no such sequence. Rows and columns are 0-based.
  void MoveTo(int row, int column, std::string& out) const;  // cup
  bool Right(int n, std::string& out) const;                 // cuf
  bool Left(int n, std::string& out) const;                  // cub
  bool Up(int n, std::string& out) const;                    // cuu
  bool Down(int n, std::string& out) const;                  // cud
  bool ToColumn(int column, std::string& out) const;         // hpa
  // The scroll region (csr); without one, nothing scrolls.
  bool regions() const { return has(csr_); }
  void Region(int top, int bottom, int rows, std::string& out) const;
  // Scrolling the region down by one at its top (ri), lines inserted and
  // deleted at the cursor (il, dl; il1, dl1 for one).
  bool ReverseIndex(std::string& out) const;
  bool InsertLines(int n, std::string& out) const;
  bool DeleteLines(int n, std::string& out) const;
  bool EraseToEnd(std::string& out) const;         // el
  bool EraseChars(int n, std::string& out) const;  // ech
  // The last character written n more times (rep): only where the entry's
  // is the ECMA-48 form, which repeats any character, UTF-8 ones too.
  bool repeats() const { return repeat_; }
  void Repeat(int n, std::string& out) const;
  // The pen's colours, either or both (fg, bg), as one SGR where the entry
  // sets colours the ECMA-48 way, else the entry's setaf and setab.
  void Pen(ColourDepth depth, const uint32_t* fg, const uint32_t* bg, std::string& out) const;

 private:
  struct Cap {
    std::string entry;  // empty: none
    bool ecma = true;
  };
  static bool has(const Cap& cap) { return cap.ecma || !cap.entry.empty(); }
  static Cap Take(const std::string& entry, const std::string& ecmaOf12,
                  const std::string& ecmaOf37, int parameters);

  Cap cup_, cuf_, cub_, cuu_, cud_, hpa_, csr_, ri_, il_, dl_, il1_, dl1_, el_, ech_;
  Cap setaf_, setab_;
  bool repeat_ = true;
};
