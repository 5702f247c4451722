#include "platform/host/frontends/terminal/repeat_probe.h"

namespace {

constexpr char AskPosition[] = "\x1b[6n";
constexpr char RepeatOnce[] = "\x1b[b";
// Cursor places not relative to a region, the ASCII set in force.
constexpr char PlainPlaces[] = "\x1b[?6l\x1b(B";

}  // namespace

std::string RepeatProbe::Ask(const TerminalCodes& codes, const std::string& glyph) {
  nonAscii_ = !glyph.empty();
  expected_ = nonAscii_ ? 2 : 1;
  repeat_ = onlyAscii_ = false;
  std::string out = PlainPlaces;
  codes.MoveTo(Row, 0, out);
  out += std::string("-") + RepeatOnce + AskPosition;
  if (nonAscii_) out += glyph + RepeatOnce + AskPosition;
  return out;
}

bool RepeatProbe::Take(const CursorReport& report) {
  if (expected_ == 0) return false;  // settled, or never asked: a late answer
  // The cursor went from column 1 on the question's row one column per
  // character written, two where it was repeated too.
  bool first = expected_ == (nonAscii_ ? 2 : 1);
  int moved = report.column - (first ? 1 : asciiColumn_);
  --expected_;
  if (first) {
    asciiColumn_ = report.column;
    repeat_ = report.row == Row + 1 && moved == 2;
    onlyAscii_ = true;
    // Where ASCII is not repeated (or the answer is no answer to this
    // question), nothing is.
    if (!repeat_) expected_ = 0;
  } else {
    onlyAscii_ = !(report.row == Row + 1 && moved == 2);
  }
  return expected_ == 0;
}
