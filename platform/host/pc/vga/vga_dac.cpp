/*
 * Keeps separate entry and component counters for reading and writing, so a read sequence between
 * two data writes leaves the half-written entry intact.
 */
#include "platform/host/pc/vga/vga_dac.h"

#include <cstring>

constexpr uint8_t ComponentBits = 0x3F;
constexpr uint8_t StateWriting = 0x00;
constexpr uint8_t StateReading = 0x03;

void VgaDac::WriteDacReadIndex(uint8_t value) {
  readIndex_ = value;
  readStep_ = 0;
  state_ = StateReading;
}

void VgaDac::WriteDacWriteIndex(uint8_t value) {
  writeIndex_ = value;
  writeStep_ = 0;
  state_ = StateWriting;
}

bool VgaDac::WriteDacData(uint8_t value) {
  pending_[writeStep_] = value & ComponentBits;
  if (++writeStep_ < 3) return false;
  // Components wait in pending_ until blue arrives, so entries() never shows a half-changed
  // colour.
  std::memcpy(entries_[writeIndex_], pending_, 3);
  writeStep_ = 0;
  ++writeIndex_;
  return true;
}

uint8_t VgaDac::ReadDacData() {
  uint8_t value = entries_[readIndex_][readStep_];
  if (++readStep_ == 3) {
    readStep_ = 0;
    ++readIndex_;
  }
  return value;
}
