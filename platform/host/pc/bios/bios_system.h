// The system BIOS, INT 15h: the wait of AH=86h only, CX:DX microseconds on
// the machine's clock.
#pragma once
#include <cstdint>

class Machine;
struct Registers;

class BiosSystem {
 public:
  explicit BiosSystem(Machine& machine) : machine_(machine) {}
  // Serves the call but for its wait: the time on the machine's clock
  // that the wait lasts until, which the bus waits for.
  uint64_t Interrupt(Registers& r);

 private:
  Machine& machine_;
};
