// Input Status #1, port 3DAh, read: bit 3 is set during the vertical
// retrace, bit 0 whenever the display is not drawing (here: the same). The
// retrace comes from the clock; see clock.h for the frame's timing.
#include "platform/host/pc/machine.h"

namespace {
constexpr uint8_t RetraceBits = 0x09;
}

// A poll that finds nothing changed since the last poll waits for the next
// change instead of spinning: the virtual clock jumps there, the real one
// sleeps until then. The state returned is the one at that edge, even when
// the real clock wakes a little late or the frontend's drawing takes longer
// than the retrace (the edge is taken before it draws), so no retrace is
// ever missed.
uint8_t Machine::ReadInputStatus() {
  bool retrace = clock_.InRetrace();
  if (lastRetrace_ == (int)retrace) {
    uint64_t edge = clock_.NextEdge();
    if (frontend_) frontend_->Waiting(*this);
    TakeStop();
    clock_.AdvanceTo(edge);
    TakeStop();
    retrace = !retrace;
  }
  lastRetrace_ = retrace;
  return retrace ? RetraceBits : 0x00;
}
