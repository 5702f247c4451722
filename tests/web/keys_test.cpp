// The browser's key events as the PC keyboard's key codes.
#include <gtest/gtest.h>

#include "platform/host/frontends/web/web_keys.h"

namespace {

struct Case {
  const char* key;
  const char* code;
  bool ctrl, alt;
  WebKeyAction action;
  uint16_t pcCode;
};

constexpr WebKeyAction K = WebKeyAction::Key, B = WebKeyAction::Break, N = WebKeyAction::None;

TEST(WebKeys, BrowserEventsAsPcKeys) {
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", false, false, K, 0x4800},
      {"ArrowDown", "ArrowDown", false, false, K, 0x5000},
      {"PageUp", "PageUp", false, false, K, 0x4900},
      {"PageDown", "PageDown", false, false, K, 0x5100},
      {"Home", "Home", false, false, K, 0x4700},
      {"End", "End", false, false, K, 0x4F00},
      {"Escape", "Escape", false, false, K, 0x011B},
      {"Enter", "NumpadEnter", false, false, K, 0x1C0D},
      {"F1", "F1", false, false, K, 0x3B00},
      {"F10", "F10", false, false, K, 0x4400},
      {"F11", "F11", false, false, N, 0},
      // The browser's reload keys stay its own.
      {"F5", "F5", false, false, N, 0},
      {"r", "KeyR", true, false, N, 0},
      {"F4", "F4", false, false, K, 0x3E00},
      {"F", "KeyF", false, false, K, 0x2146},
      // Ctrl+letters by the key's place: a layout's own letter does not matter.
      {"a", "KeyA", true, false, K, 0x1E01},
      {"c", "KeyC", true, false, K, 0x2E03},
      {"q", "KeyA", true, false, K, 0x1E01},
      {"f", "KeyF", true, false, K, 0x2106},
      // Ctrl+Pause is Ctrl+Break, whatever the browser calls the key.
      {"Pause", "Pause", true, false, B, 0},
      {"Cancel", "Pause", true, false, B, 0},
      {"Pause", "Pause", false, false, N, 0},
      // Left to the browser: Alt combinations, other Ctrl keys, characters
      // beyond ASCII, modifiers and dead keys.
      {"a", "KeyA", false, true, N, 0},
      {"Tab", "Tab", true, false, N, 0},
      // Tab moves the page's focus.
      {"Tab", "Tab", false, false, N, 0},
      {"é", "Digit2", false, false, N, 0},
      {"Shift", "ShiftLeft", false, false, N, 0},
      {"Dead", "BracketLeft", false, false, N, 0},
      {"", "", false, false, N, 0},
  };
  for (const Case& c : cases) {
    WebKey key = KeyFromBrowser(c.key, c.code, c.ctrl, c.alt);
    EXPECT_EQ(key.action, c.action) << c.key << " " << c.code;
    if (c.action == K) {
      EXPECT_EQ(key.code, c.pcCode) << c.key << " " << c.code;
    }
  }
}

}  // namespace
