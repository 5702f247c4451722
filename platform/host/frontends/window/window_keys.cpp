/*
 * Turns SDL key presses and typed text into PC key codes by two routes. KeyFromEvent tests the
 * chords first, then looks up named keys, and leaves a plain printable key as None. KeysFromText
 * supplies that character from the text event, so one press is not queued twice.
 */
#include "platform/host/frontends/window/window_keys.h"

#include "platform/host/keys/pc_keys.h"

namespace {

struct NamedKey {
  SDL_Keycode sym;
  uint16_t code;
};

constexpr NamedKey NamedKeys[] = {
    {SDLK_UP, PcKey::Up},          {SDLK_DOWN, PcKey::Down},   {SDLK_LEFT, PcKey::Left},
    {SDLK_RIGHT, PcKey::Right},    {SDLK_PAGEUP, PcKey::PgUp}, {SDLK_PAGEDOWN, PcKey::PgDn},
    {SDLK_HOME, PcKey::Home},      {SDLK_END, PcKey::End},     {SDLK_INSERT, PcKey::Insert},
    {SDLK_DELETE, PcKey::Delete},  {SDLK_ESCAPE, PcKey::Esc},  {SDLK_RETURN, PcKey::Enter},
    {SDLK_KP_ENTER, PcKey::Enter}, {SDLK_TAB, PcKey::Tab},     {SDLK_BACKSPACE, PcKey::Backspace},
};

}  // namespace

WindowKey KeyFromEvent(const SDL_KeyboardEvent& event) {
  WindowKey key;
  SDL_Keycode sym = event.keysym.sym;
  Uint16 mod = event.keysym.mod;
  bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    // Auto-repeat gives None, so holding the keys does not flip the mode back and forth.
    if (!event.repeat) key.action = KeyAction::ToggleFullScreen;
    return key;
  }
  // Ctrl+Pause is Ctrl+Break on the PC keyboard.
  if (ctrl && (event.keysym.scancode == SDL_SCANCODE_PAUSE || sym == SDLK_PAUSE)) {
    key.action = KeyAction::Break;
    return key;
  }
  // Other Alt chords end here, so Alt+Up never acts as plain Up, nor Ctrl+Alt+C as Ctrl+C.
  if (alt) return key;
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z) {
    key.action = KeyAction::Key;
    // SDLK_c lies 2 past SDLK_a, which gives 'C'.
    key.code = PcKey::CtrlLetter((char)('A' + (sym - SDLK_a)));
    return key;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    key.action = KeyAction::Key;
    key.code = PcKey::Function(sym - SDLK_F1 + 1);
    return key;
  }
  for (const NamedKey& named : NamedKeys) {
    if (sym == named.sym) {
      key.action = KeyAction::Key;
      key.code = named.code;
      break;
    }
  }
  return key;
}

void KeysFromText(const char* utf8, std::vector<uint16_t>& keys) {
  for (const char* p = utf8; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    // Every byte of a multibyte UTF-8 character is 0x80 or more, so é (C3 A9) drops out whole.
    if (c < 0x20 || c >= 0x7F) continue;  // other characters have no single key
    keys.push_back(PcKey::ForAscii(c));
  }
}
