#include "platform/host/pc/bios/bios_keyboard.h"

#include "platform/hardware.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/not_emulated.h"

namespace {

// Scan codes above this are keys of the enhanced keyboard (F11, F12 and
// their shifted forms, ...) that only functions 10h and 11h give: 00h and
// 01h take them out of the buffer unseen.
constexpr uint8_t LastStandardScan = 0x84;
// Grey keys carry E0h as their character; 00h and 01h give it as 00h.
constexpr uint8_t GreyKeyCharacter = 0xE0;

bool ExtendedOnly(uint16_t key) { return (key >> 8) > LastStandardScan; }

uint16_t AsStandard(uint16_t key) {
  if ((key & 0xFF) == GreyKeyCharacter && (key >> 8) != 0) return key & 0xFF00;
  return key;
}

}  // namespace

void BiosKeyboard::DropExtendedKeys() {
  while (!keys_.empty() && ExtendedOnly(keys_.front())) keys_.pop_front();
}

bool BiosKeyboard::Push(uint16_t key) {
  if ((int)keys_.size() >= KeyBufferSize) return false;
  keys_.push_back(key);
  return true;
}

void BiosKeyboard::PressBreak() {
  keys_.clear();
  keys_.push_back(0x0000);
  machine_.biosData()[BiosBreakFlag] |= BiosBreakBit;
  if (breakHook_) breakHook_();
}

// AH=00h/10h wait for and take a key, 01h/11h look at the next one, 05h
// store one. The waits are the bus's: a call that finds the buffer empty
// returns what it needs.
BiosKeyboard::Need BiosKeyboard::Interrupt(Registers& r, bool polled) {
  uint8_t ah = (uint8_t)(r.ax >> 8);
  bool standard = ah == 0x00 || ah == 0x01;
  switch (ah) {
    case 0x00:
    case 0x10:
      if (standard) DropExtendedKeys();
      if (keys_.empty()) return Need::Key;
      r.ax = standard ? AsStandard(keys_.front()) : keys_.front();
      keys_.pop_front();
      break;
    case 0x01:
    case 0x11:
      if (keys_.empty() && !polled) return Need::Poll;
      if (standard) DropExtendedKeys();
      if (keys_.empty()) {
        r.flags |= ZeroFlag;
      } else {
        r.flags &= (uint16_t)~ZeroFlag;
        r.ax = standard ? AsStandard(keys_.front()) : keys_.front();
      }
      break;
    case 0x05:
      r.ax = (uint16_t)((r.ax & 0xFF00) | (Push(r.cx) ? 0 : 1));
      break;
    default:
      NotEmulated("INT 16h function", ah);
  }
  return Need::Nothing;
}
