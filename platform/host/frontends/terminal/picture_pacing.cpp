/*
 * Spaces out recolouring pictures by a monotonic clock, remembering whether the latest was held
 * back.
 */
#include "platform/host/frontends/terminal/picture_pacing.h"

#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/pc/clock.h"

bool RecolourPacing::Allow() {
  uint64_t now = MonotonicNs();
  held_ = lastNs_ != 0 && now - lastNs_ < (uint64_t)GapMs * NsPerMs;
  if (!held_) lastNs_ = now;
  return !held_;
}

int RecolourPacing::DueInMs() const {
  if (!held_) return -1;
  uint64_t since = (MonotonicNs() - lastNs_) / NsPerMs;
  // Held back 10 ms after the last one sent, the picture is due in 15.
  return since >= (uint64_t)GapMs ? 0 : GapMs - (int)since;
}
