/*
 * Stores data writes in the selected register, ignoring indexes past 18h.
 */
#include "platform/host/pc/vga/vga_crtc.h"

bool VgaCrtc::WriteCrtcData(uint8_t value) {
  if (index_ >= CrtcRegisters) return false;
  registers_[index_] = value;
  return true;
}
