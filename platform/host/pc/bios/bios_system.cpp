#include "platform/host/pc/bios/bios_system.h"

#include "platform/hardware.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/not_emulated.h"

uint64_t BiosSystem::Interrupt(Registers& r) {
  if ((r.ax >> 8) != 0x86) NotEmulated("INT 15h function", r.ax >> 8);
  uint64_t us = (uint64_t)r.cx << 16 | r.dx;
  // The wait starts now; taking the time first also shows the display the
  // frame count as it stands.
  uint64_t start = machine_.clock().NowNs();
  r.flags &= (uint16_t)~CarryFlag;
  return start + us * 1000;
}
