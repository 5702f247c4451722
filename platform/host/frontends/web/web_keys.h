// The browser's key events as the PC keyboard's key codes (character code
// low, scan code high), as the keyboard BIOS would queue them.
#pragma once
#include <cstdint>

enum class WebKeyAction { None, Key, Break };

struct WebKey {
  WebKeyAction action = WebKeyAction::None;
  uint16_t code = 0;
};

// A keydown event by its KeyboardEvent.key and .code values and the Ctrl
// and Alt states: named keys, F1-F10, Ctrl+letters, Ctrl+Pause (Break) and
// printable ASCII characters; anything else is None, left to the browser,
// and so are its reload keys (F5, Ctrl+R) and Tab, which moves the focus.
WebKey KeyFromBrowser(const char* key, const char* code, bool ctrl, bool alt);
