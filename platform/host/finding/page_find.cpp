/*
 * Finds a word in the lines the viewer holds and works out the key presses that bring the match
 * onto the page. Find and Next choose where to start, From walks the lines in one direction, and
 * KeysToShow turns a hit into keys and the top line they lead to. That top is kept with the match,
 * so a later call can tell whether the page has moved.
 */
#include "platform/host/finding/page_find.h"

#include "platform/host/keys/pc_keys.h"

namespace {

uint8_t Folded(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c | 0x20) : c; }

}  // namespace

int FindInLine(const std::string& line, const std::string& word, int start) {
  if (word.empty() || start < 0) return -1;
  // Written as a sum, since the unsigned line.size() - word.size() would wrap for a word longer
  // than the line.
  for (size_t at = (size_t)start; at + word.size() <= line.size(); ++at) {
    size_t i = 0;
    while (i < word.size() && Folded((uint8_t)line[at + i]) == Folded((uint8_t)word[i])) ++i;
    if (i == word.size()) return (int)at;
  }
  return -1;
}

std::vector<uint16_t> KeysToShow(int& top, int total, int line) {
  std::vector<uint16_t> keys;
  int lastTop = total - (PageRows - 1) > 1 ? total - (PageRows - 1) : 1;
  if (line >= top && line < top + PageRows) return keys;
  int target = line < 1 ? 1 : line > lastTop ? lastTop : line;
  int distance = target - top;
  uint16_t page = distance > 0 ? PcKey::PgDn : PcKey::PgUp;
  uint16_t step = distance > 0 ? PcKey::Down : PcKey::Up;
  if (distance < 0) distance = -distance;
  keys.insert(keys.end(), (size_t)(distance / PageRows), page);
  keys.insert(keys.end(), (size_t)(distance % PageRows), step);
  top = target;
  return keys;
}

PageFind::Match PageFind::From(const HeldLines& lines, int line, int column, bool forward) {
  Match match;
  int total = lines.total();
  for (int n = line; n >= 1 && n <= total; n += forward ? 1 : -1) {
    std::string text = lines.line(n);
    int at = -1;
    if (forward) {
      at = FindInLine(text, word_, n == line ? column : 0);
    } else {
      // The last match in the line before column (any, on other lines).
      int limit = n == line ? column : (int)text.size() + 1;
      // Restarting one column past each hit lets overlapping matches count: in aaa, the word aa
      // stands at 0 and at 1.
      for (int from = FindInLine(text, word_); from >= 0 && from < limit;
           from = FindInLine(text, word_, from + 1)) {
        at = from;
      }
    }
    if (at < 0) continue;
    int top = lines.top();
    match.found = true;
    match.keys = KeysToShow(top, total, n);
    match.row = FirstPageRow + (n - top);
    match.column = at;
    match.length = (int)word_.size();
    line_ = n;
    column_ = at;
    // This is the top expected after the keys, so Shown stays false until the program has taken
    // them.
    top_ = top;
    shown_ = match;
    shown_.keys.clear();
    return match;
  }
  return match;
}

PageFind::Match PageFind::Find(const HeldLines& lines, const std::string& word, bool forward) {
  word_ = word;
  line_ = 0;
  if (word_.empty()) return {};
  int top = lines.top();
  if (forward) return From(lines, top, 0, true);
  int last = top + PageRows - 1 < lines.total() ? top + PageRows - 1 : lines.total();
  if (last < 1) return {};
  return From(lines, last, (int)lines.line(last).size() + 1, false);
}

PageFind::Match PageFind::Next(const HeldLines& lines, bool forward) {
  if (word_.empty()) return {};
  if (!Shown(lines)) return Find(lines, word_, forward);
  return forward ? From(lines, line_, column_ + 1, true) : From(lines, line_, column_, false);
}

PageFind::Match FindPrompt::Submit(PageFind& find, const HeldLines& lines) {
  PageFind::Match match;
  if (text_.empty()) {
    Close();
    return match;
  }
  match = find.Find(lines, text_);
  if (match.found) {
    Close();
  } else {
    Note("not found");
  }
  return match;
}

std::string FindPrompt::Line() const {
  std::string line = "/" + text_;
  if (!note_.empty()) line += "  (" + note_ + ")";
  return line;
}
