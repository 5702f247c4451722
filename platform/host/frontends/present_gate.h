// When a display presents the machine's screen: once for each frame begun
// (the blink phases may move) and whenever anything was drawn since the
// last picture, as when a BIOS wait begins in the frame of that picture.
#pragma once
#include <cstdint>

#include "platform/host/pc/machine.h"

class PresentGate {
 public:
  // Whether a picture is due now; the frame and the changes count as
  // presented from here on.
  bool Due(const Machine& machine) {
    uint64_t frame = machine.frame();
    if (frame == frame_ && machine.changes() == changes_) return false;
    frame_ = frame;
    changes_ = machine.changes();
    return true;
  }

 private:
  uint64_t frame_ = UINT64_MAX;
  uint64_t changes_ = UINT64_MAX;
};
