/*
 * Hands queued keys to the machine oldest first; one that PushKey refuses stays in front for a
 * later Feed.
 */
#include "platform/host/frontends/key_path.h"

#include "platform/host/pc/machine.h"
#include "platform/host/stop/stop_request.h"

bool KeyPath::Type(uint16_t key) {
  keys_.push_back(key);
  return Feed();
}

bool KeyPath::Feed() {
  bool any = false;
  while (!keys_.empty() && machine_.PushKey(keys_.front())) {
    keys_.pop_front();
    ++given_;
    any = true;
  }
  return any;
}

void KeyPath::Break() {
  // Left queued, keys typed before the break would follow it.
  keys_.clear();
  machine_.PressBreak();
}

void KeyPath::Lost() { RequestStop(); }
