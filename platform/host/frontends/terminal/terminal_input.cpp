/*
 * Passes tty bytes through the decoder into the key path, and times held bytes and bells by the
 * monotonic clock.
 */
#include "platform/host/frontends/terminal/terminal_input.h"

bool TerminalInput::Give(KeyPath& keys) {
  bool any = false;
  // Type stands first in the || so that it runs for each key, even after one went in.
  for (uint16_t key : decoded_) any = keys.Type(key) || any;
  decoded_.clear();
  return any;
}

bool TerminalInput::Take(const std::string& bytes, KeyPath& keys) {
  for (char byte : bytes) decoder_.Feed((uint8_t)byte, decoded_);
  if (decoder_.pending()) heldSinceNs_ = MonotonicNs();
  return Give(keys);
}

int TerminalInput::HeldWaitMs() const {
  if (!decoder_.pending()) return -1;
  uint64_t waited = (MonotonicNs() - heldSinceNs_) / NsPerMs;
  return waited >= (uint64_t)KeyDecoder::EscapeWaitMs ? 0 : KeyDecoder::EscapeWaitMs - (int)waited;
}

bool TerminalInput::ExpireHeld(KeyPath& keys) {
  if (HeldWaitMs() != 0) return false;
  decoder_.Expire(decoded_);
  return Give(keys);
}

bool BellSpacing::Due() {
  uint64_t now = MonotonicNs();
  // A refused beep leaves lastNs_ alone, so steady beeps still sound about every 250 ms.
  if (rung_ && now - lastNs_ < (uint64_t)SpacingMs * NsPerMs) return false;
  rung_ = true;
  lastNs_ = now;
  return true;
}
