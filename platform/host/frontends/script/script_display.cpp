/*
 * Turns key names into keystrokes and hands the key path one listed keystroke per wait, ending the
 * run once the list is used up.
 */
#include "platform/host/frontends/script/script_display.h"

#include "platform/host/keys/pc_keys.h"

std::optional<ScriptKey> ParseScriptKey(const std::string& name) {
  ScriptKey key;
  if (name == "Break") {
    key.isBreak = true;
    return key;
  }
  std::optional<uint16_t> code = PcKey::FromName(name);
  if (!code) return std::nullopt;
  key.code = *code;
  return key;
}

void ScriptDisplay::WaitForKeys(Machine& machine, KeyPath& keys) {
  if (watch_) watch_(machine, keys);
  if (keys.ending()) return;
  // Compared only after the watcher has run, so a key it queues during this very request is still
  // delivered.
  if (next_ == keys_.size()) {
    keys.End(KeysRanOut);
    return;
  }
  const ScriptKey& key = keys_[next_++];
  if (key.isBreak) {
    keys.Break();
  } else {
    keys.Type(key.code);
  }
}
