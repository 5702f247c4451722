// The hardware seam on a real PC: port instructions, and far memory
// through FS. CallInterrupt is in call_interrupt.S.
#include "platform/hardware.h"

uint8_t ReadPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

void WritePort(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// g++ keeps DS = ES = SS and never uses FS, so FS is free for far access;
// the segment load and the access stay in one statement.
uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"((uint32_t)offset));
  return value;
}

void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "r"((uint32_t)offset), "q"(value)
               : "memory");
}

uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"((uint32_t)offset));
  return value;
}

void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%1)"
               :
               : "r"(segment), "r"((uint32_t)offset), "r"(value)
               : "memory");
}

FarAddress AddressOf(const void* data) {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return {segment, (uint16_t)(uintptr_t)data};
}
