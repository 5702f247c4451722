#include "platform/host/frontends/terminal/terminal_input.h"

bool TerminalInput::Push(Machine& machine) {
  size_t pushed = 0;
  while (pushed < keys_.size() && machine.PushKey(keys_[pushed])) ++pushed;
  keys_.erase(keys_.begin(), keys_.begin() + (ptrdiff_t)pushed);
  return pushed > 0;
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
