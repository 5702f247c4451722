/*
 * Holds a display's input until the machine pulls it, oldest first, with keys passed over while
 * they do not fit. Append asks the hook and hands what goes on to Inject. Inject and Take change
 * keys_ and ends_ along with events_, as Take's early return relies on the count of keys.
 */
#include "platform/host/keys/key_path.h"

#include <cstddef>

bool KeyPath::Append(const InputEvent& event) {
  bool kept = hook_ && hook_->Intercept(event, *this);
  if (kept && (event.kind == InputEvent::Kind::Key || event.kind == InputEvent::Kind::Resize)) {
    return false;
  }
  Inject(event);
  return true;
}

void KeyPath::Inject(const InputEvent& event) {
  // Ctrl+Break empties the keyboard's buffer: keys typed before it are not
  // taken after it, here either.
  if (event.kind == InputEvent::Kind::Break && keys_ > 0) {
    for (auto it = events_.begin(); it != events_.end();) {
      it = it->kind == InputEvent::Kind::Key ? events_.erase(it) : it + 1;
    }
    keys_ = 0;
  }
  Count(event, 1);
  events_.push_back(event);
}

void KeyPath::Count(const InputEvent& event, int change) {
  if (event.kind == InputEvent::Kind::Key) keys_ += change;
  if (event.kind == InputEvent::Kind::End || event.kind == InputEvent::Kind::Lost) ends_ += change;
}

bool KeyPath::Take(InputEvent& event, bool keyFits) {
  // With two keys and a resize queued, 3 differs from 2, so the loop runs and finds the resize.
  if (!keyFits && events_.size() == (size_t)keys_) return false;  // keys alone wait
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind == InputEvent::Kind::Key && !keyFits) continue;
    event = *it;
    events_.erase(it);
    Count(event, -1);
    if (event.kind == InputEvent::Kind::Key) ++given_;
    return true;
  }
  return false;
}
