#include "platform/host/frontends/web/web_keys.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/keys/pc_keys.h"

namespace {

struct NamedKey {
  const char* key;  // KeyboardEvent.key
  uint16_t code;
};

constexpr NamedKey NamedKeys[] = {
    {"ArrowUp", PcKey::Up},          {"ArrowDown", PcKey::Down}, {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},    {"PageUp", PcKey::PgUp},    {"PageDown", PcKey::PgDn},
    {"Home", PcKey::Home},           {"End", PcKey::End},        {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},       {"Escape", PcKey::Esc},     {"Enter", PcKey::Enter},
    {"Backspace", PcKey::Backspace},
};

// F1 to F10, but F5; F5 and Ctrl+R (reload), F11 (full screen) and F12
// (the browser's tools) stay the browser's.
constexpr int PageFunctionKeys = 10;
constexpr int ReloadFunctionKey = 5;
constexpr char ReloadLetter = 'R';

WebKey Key(uint16_t code) { return {WebKeyAction::Key, code}; }

}  // namespace

WebKey KeyFromBrowser(const char* key, const char* code, bool ctrl, bool alt) {
  // Ctrl+Pause is Ctrl+Break on the PC keyboard; browsers name its key
  // "Cancel" or "Pause", its place on the keyboard always "Pause".
  if (ctrl && (std::strcmp(code, "Pause") == 0 || std::strcmp(key, "Cancel") == 0)) {
    return {WebKeyAction::Break, 0};
  }
  if (alt) return {};
  // Ctrl+letter by the key's place, so that it works in any layout.
  if (ctrl && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' &&
      code[4] == 0 && code[3] != ReloadLetter) {
    return Key(PcKey::CtrlLetter(code[3]));
  }
  if (ctrl) return {};
  for (int n = 1; n <= PageFunctionKeys; ++n) {
    if (n != ReloadFunctionKey && key[0] == 'F' && std::atoi(key + 1) == n &&
        key[n < 10 ? 2 : 3] == 0) {
      return Key(PcKey::Function(n));
    }
  }
  for (const NamedKey& named : NamedKeys) {
    if (std::strcmp(key, named.key) == 0) return Key(named.code);
  }
  // A printable ASCII character: key holds exactly it.
  unsigned char c = (unsigned char)key[0];
  if (c >= 0x20 && c < 0x7F && key[1] == 0) return Key(PcKey::ForAscii(c));
  return {};
}
