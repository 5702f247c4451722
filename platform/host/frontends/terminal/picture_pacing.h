// How often a picture display sends a picture that only recolours the one
// before (a fade's frame, which goes out whole): at most every GapMs, so
// that a fade stays within the bytes a terminal takes; the frames between
// are dropped, never queued, and the one held back goes out when due.
#pragma once
#include <cstdint>

class RecolourPacing {
 public:
  static constexpr int GapMs = 25;

  // Whether a recolouring picture may go out now; if so, it counts as sent.
  bool Allow();
  // How soon the one held back is due; -1 when none is.
  int DueInMs() const;
  // The next one goes out at once (the run's last picture).
  void Release() { lastNs_ = 0; }

 private:
  uint64_t lastNs_ = 0;
  bool held_ = false;
};
