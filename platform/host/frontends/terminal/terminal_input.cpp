#include "platform/host/frontends/terminal/terminal_input.h"

bool TerminalInput::Push(Machine& machine) {
  bool any = !keys_.empty();
  for (uint16_t key : keys_) machine.PushKey(key);  // a full buffer drops keys, as the BIOS does
  keys_.clear();
  return any;
}

bool TerminalInput::Take(Machine& machine, const std::string& bytes) {
  for (char byte : bytes) decoder_.Feed((uint8_t)byte, keys_);
  if (decoder_.pending()) heldSinceNs_ = MonotonicNs();
  return Push(machine);
}

int TerminalInput::HeldWaitMs() const {
  if (!decoder_.pending()) return -1;
  uint64_t waited = (MonotonicNs() - heldSinceNs_) / NsPerMs;
  return waited >= (uint64_t)KeyDecoder::EscapeWaitMs ? 0 : KeyDecoder::EscapeWaitMs - (int)waited;
}

bool TerminalInput::ExpireHeld(Machine& machine) {
  if (HeldWaitMs() != 0) return false;
  decoder_.Expire(keys_);
  return Push(machine);
}

bool BellSpacing::Due() {
  uint64_t now = MonotonicNs();
  if (rung_ && now - lastNs_ < (uint64_t)SpacingMs * NsPerMs) return false;
  rung_ = true;
  lastNs_ = now;
  return true;
}
