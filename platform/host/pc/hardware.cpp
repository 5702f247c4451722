// The hardware seam on the host: every port, interrupt and memory access
// goes to the emulated machine.
#include "platform/hardware.h"

#include <cstring>

#include "platform/host/pc/machine.h"

uint8_t ReadPort(uint16_t port) { return CurrentMachine().ReadPort(port); }
void WritePort(uint16_t port, uint8_t value) { CurrentMachine().WritePort(port, value); }
void CallInterrupt(uint8_t vector, Registers& registers) {
  CurrentMachine().Interrupt(vector, registers);
}

uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset) {
  return *CurrentMachine().MemoryAt(segment, offset, 1);
}
// MemoryAt hands out a bare pointer and can't see what is stored through it, so the segment is
// reported after the store. Without that report a write to text memory would leave the change
// count as it was.
void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  *CurrentMachine().MemoryAt(segment, offset, 1) = value;
  CurrentMachine().MemoryWritten(segment);
}
uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset) {
  const uint8_t* p = CurrentMachine().MemoryAt(segment, offset, 2);
  // Low byte first, as the PC stores words: bytes 34h 12h read as 1234h.
  return (uint16_t)(p[0] | p[1] << 8);
}
void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value) {
  // Size 2 makes the bounds check cover the second byte too.
  uint8_t* p = CurrentMachine().MemoryAt(segment, offset, 2);
  p[0] = (uint8_t)value;
  p[1] = (uint8_t)(value >> 8);
  CurrentMachine().MemoryWritten(segment);
}

FarAddress AddressOf(const void* data) { return CurrentMachine().MapData(data); }
