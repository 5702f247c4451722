#include "platform/host/pc/vga/vga_input_status.h"

#include "platform/host/pc/machine.h"

namespace {
constexpr uint8_t RetraceBits = 0x09;
}

// A poll that finds nothing changed since the last poll waits for the next
// change instead of spinning: the virtual clock jumps there, the real one
// sleeps until then. The state returned is the one at that edge, even when
// the real clock wakes a little late or the display's drawing takes longer
// than the retrace (the edge is taken before it draws), so no retrace is
// ever missed.
uint8_t VgaInputStatus::Read(uint64_t& waitUntil) {
  Clock& clock = machine_.clock();
  bool retrace = clock.InRetrace();
  waitUntil = 0;
  if (lastRetrace_ == (int)retrace) {
    waitUntil = clock.NextEdge();
    retrace = !retrace;
  }
  lastRetrace_ = retrace;
  return retrace ? RetraceBits : 0x00;
}
