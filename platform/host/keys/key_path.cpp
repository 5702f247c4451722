#include "platform/host/keys/key_path.h"

bool KeyPath::Append(const InputEvent& event) {
  if (hook_ && hook_->Intercept(event, *this)) return false;
  Inject(event);
  return true;
}

void KeyPath::Inject(const InputEvent& event) {
  // Ctrl+Break empties the keyboard's buffer: keys typed before it are not
  // taken after it, here either.
  if (event.kind == InputEvent::Kind::Break) {
    for (auto it = events_.begin(); it != events_.end();) {
      it = it->kind == InputEvent::Kind::Key ? events_.erase(it) : it + 1;
    }
  }
  events_.push_back(event);
}

bool KeyPath::ending() const {
  for (const InputEvent& event : events_) {
    if (event.kind == InputEvent::Kind::End || event.kind == InputEvent::Kind::Lost) return true;
  }
  return false;
}

bool KeyPath::waiting() const {
  for (const InputEvent& event : events_) {
    if (event.kind == InputEvent::Kind::Key) return true;
  }
  return false;
}

bool KeyPath::Take(InputEvent& event, bool keyFits) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind == InputEvent::Kind::Key && !keyFits) continue;
    event = *it;
    events_.erase(it);
    if (event.kind == InputEvent::Kind::Key) ++given_;
    return true;
  }
  return false;
}
