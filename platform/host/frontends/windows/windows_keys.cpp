/*
 * Turns Windows virtual-key codes and typed characters into an action and, for ordinary keys, the
 * matching PcKey code. Printable characters get nothing from the virtual-key path, as
 * KeyFromCharacter takes them; it refuses the control characters that Enter, Tab or Ctrl+letters
 * type, so those do not arrive twice.
 */
#include "platform/host/frontends/windows/windows_keys.h"

#include <windows.h>

#include "platform/host/keys/pc_keys.h"

namespace {

struct NamedKey {
  unsigned virtualKey;
  uint16_t code;
};

constexpr NamedKey NamedKeys[] = {
    {VK_UP, PcKey::Up},         {VK_DOWN, PcKey::Down},      {VK_LEFT, PcKey::Left},
    {VK_RIGHT, PcKey::Right},   {VK_PRIOR, PcKey::PgUp},     {VK_NEXT, PcKey::PgDn},
    {VK_HOME, PcKey::Home},     {VK_END, PcKey::End},        {VK_INSERT, PcKey::Insert},
    {VK_DELETE, PcKey::Delete}, {VK_ESCAPE, PcKey::Esc},     {VK_RETURN, PcKey::Enter},
    {VK_TAB, PcKey::Tab},       {VK_BACK, PcKey::Backspace},
};

constexpr unsigned FirstPrintable = 0x20, LastPrintable = 0x7E;

WindowsKey Key(uint16_t code) { return {WindowsKeyAction::Key, code}; }

}  // namespace

WindowsKey KeyFromVirtualKey(unsigned virtualKey, KeyModifiers modifiers, bool repeat) {
  if (modifiers.alt && virtualKey == VK_RETURN) {
    return {repeat ? WindowsKeyAction::None : WindowsKeyAction::ToggleFullScreen, 0};
  }
  // Ctrl+Pause is Ctrl+Break on the PC keyboard; Windows names it VK_CANCEL.
  if (virtualKey == VK_CANCEL || (modifiers.ctrl && virtualKey == VK_PAUSE)) {
    return {WindowsKeyAction::Break, 0};
  }
  // Below the Alt+Enter and break tests, so that those still work with Alt held; any other key
  // with Alt gives none.
  if (modifiers.alt) return {};
  // Windows' codes for the letter keys are the capitals' ASCII codes: Ctrl+C comes as 43h and
  // becomes 2E03h.
  if (modifiers.ctrl && virtualKey >= 'A' && virtualKey <= 'Z') {
    return Key(PcKey::CtrlLetter((char)virtualKey));
  }
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + PcKey::FunctionKeys) {
    return Key(PcKey::Function((int)(virtualKey - VK_F1) + 1));
  }
  for (const NamedKey& named : NamedKeys) {
    if (virtualKey == named.virtualKey) return Key(named.code);
  }
  return {};
}

WindowsKey KeyFromCharacter(unsigned character) {
  if (character < FirstPrintable || character > LastPrintable) return {};
  return Key(PcKey::ForAscii((uint8_t)character));
}
