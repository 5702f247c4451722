// Windows' keys as the PC keyboard's key codes: the virtual-key codes of
// a window's WM_KEYDOWN and of the console's key records, with the Ctrl and
// Alt states, and typed characters (WM_CHAR, the records' character).
#pragma once
#include <cstdint>

enum class WindowsKeyAction { None, Key, Break, ToggleFullScreen };

struct WindowsKey {
  WindowsKeyAction action = WindowsKeyAction::None;
  uint16_t code = 0;
};

struct KeyModifiers {
  bool ctrl = false, alt = false;
};

// A key going down: named keys, Ctrl+letters, Ctrl+Pause (Break) and
// Alt+Enter. Printable characters come as characters instead
// (KeyFromCharacter); a repeat of Alt+Enter does nothing.
WindowsKey KeyFromVirtualKey(unsigned virtualKey, KeyModifiers modifiers, bool repeat);

// A typed character: printable ASCII as its key; anything else, none.
WindowsKey KeyFromCharacter(unsigned character);
