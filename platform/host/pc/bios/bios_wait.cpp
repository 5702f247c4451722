// The system BIOS, INT 15h: the wait of AH=86h only, CX:DX microseconds on
// the machine's clock.
#include "platform/hardware.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/not_emulated.h"

void Machine::SystemInterrupt(Registers& r) {
  if ((r.ax >> 8) != 0x86) NotEmulated("INT 15h function", r.ax >> 8);
  uint64_t us = (uint64_t)r.cx << 16 | r.dx;
  // The wait starts now; taking the time first also shows the frontend the
  // frame count as it stands.
  uint64_t start = clock_.NowNs();
  if (frontend_) frontend_->Waiting(*this);
  TakeStop();
  clock_.AdvanceTo(start + us * 1000);
  TakeStop();
  r.flags &= (uint16_t)~CarryFlag;
}
