// Key events of the window as the PC keyboard's key codes (character code
// low, scan code high), as the keyboard BIOS would queue them.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

enum class KeyAction { None, Key, Break, ToggleFullScreen };

struct WindowKey {
  KeyAction action = KeyAction::None;
  uint16_t code = 0;
};

// A key press: named keys, Ctrl+letters, Ctrl+Pause (Break) and Alt+Enter.
// Printable characters come as text instead (KeysFromText).
WindowKey KeyFromEvent(const SDL_KeyboardEvent& event);

// Typed text: its printable ASCII characters.
void KeysFromText(const char* utf8, std::vector<uint16_t>& keys);
