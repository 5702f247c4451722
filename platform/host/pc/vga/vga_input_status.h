// Input Status #1, port 3DAh, read: bit 3 is set during the vertical
// retrace, bit 0 whenever the display is not drawing (here: the same). The
// retrace comes from the clock; see clock.h for the frame's timing.
#pragma once
#include <cstdint>

class Machine;

class VgaInputStatus {
 public:
  explicit VgaInputStatus(Machine& machine) : machine_(machine) {}
  // The register as the program reads it. Where nothing changed since the
  // last read, it is the state at the next edge: waitUntil is that edge's
  // time (else 0), which the bus waits for before the program sees it.
  uint8_t Read(uint64_t& waitUntil);

 private:
  Machine& machine_;
  int lastRetrace_ = -1;  // the state the last read gave; -1 before the first
};
