// The system BIOS, INT 15h: the wait of AH=86h only, CX:DX microseconds on
// the machine's clock.
#pragma once

class Machine;
struct Registers;

class BiosSystem {
 public:
  explicit BiosSystem(Machine& machine) : machine_(machine) {}
  void Interrupt(Registers& r);

 private:
  Machine& machine_;
};
