// Input Status #1, port 3DAh, read: bit 3 is set during the vertical
// retrace, bit 0 whenever the display is not drawing (here: the same). The
// retrace comes from the clock; see clock.h for the frame's timing.
#pragma once
#include <cstdint>

class Machine;

class VgaInputStatus {
 public:
  explicit VgaInputStatus(Machine& machine) : machine_(machine) {}
  uint8_t Read();

 private:
  Machine& machine_;
  int lastRetrace_ = -1;  // the state the last read gave; -1 before the first
};
