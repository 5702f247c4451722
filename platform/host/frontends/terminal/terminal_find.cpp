/*
 * Turns some keys into a word search before the program sees them. Intercept returns true for a
 * key it uses up, false for one that goes on; an open prompt diverts keys to Prompted. Either way
 * a match ends in Show, which injects its keys and sets changed_ for a redraw.
 */
#include "platform/host/frontends/terminal/terminal_find.h"

#include "platform/host/keys/pc_keys.h"

namespace {

constexpr uint8_t Slash = '/', Backspace = 0x08, Enter = 0x0D, Escape = 0x1B, Delete = 0x7F;

}  // namespace

bool TerminalFind::MatchShown(PageFind::Match& match) const {
  if (!lines_ || !find_.Shown(*lines_)) return false;
  match = find_.shown();
  return match.found;
}

void TerminalFind::Show(const PageFind::Match& match, KeyPath& keys) {
  for (uint16_t key : match.keys) keys.Inject({InputEvent::Kind::Key, key, 0, nullptr});
  changed_ = true;
}

bool TerminalFind::Intercept(const InputEvent& event, KeyPath& keys) {
  if (!lines_ || event.kind != InputEvent::Kind::Key) return false;
  // Tested first, so that "/" and "n" can be typed into the word.
  if (prompt_.open()) return Prompted(event.key, keys);
  uint8_t code = (uint8_t)event.key;
  if (code == Slash) {
    prompt_.Open();
    changed_ = true;
    return true;
  }
  bool next = code == 'n' || event.key == PcKey::Function(3);
  bool previous = code == 'N' || event.key == PcKey::ShiftFunction(3);
  // Until a word has been searched for, n and N still belong to the program.
  if (find_.word().empty() || !(next || previous)) return false;
  PageFind::Match match = find_.Next(*lines_, next);
  if (match.found) Show(match, keys);
  return true;
}

bool TerminalFind::Prompted(uint16_t key, KeyPath& keys) {
  uint8_t code = (uint8_t)key;
  changed_ = true;
  if (code == Escape) {
    prompt_.Close();
  } else if (code == Enter) {
    PageFind::Match match = prompt_.Submit(find_, *lines_);
    // Without a match nothing is injected, and the page stays put.
    if (match.found) Show(match, keys);
  } else if (code == Backspace || code == Delete) {
    // Delete (7Fh) must be caught before the range test below, which would type it.
    prompt_.Erase();
  } else if (code >= 0x20) {
    prompt_.Type(code);
  } else {
    // Another key (a cursor key, Ctrl+C) leaves the prompt and goes on.
    prompt_.Close();
    return false;
  }
  return true;
}
