// The machine as the program sees it: I/O ports, software interrupts with
// their register sets, and real-mode memory addressed by segment and offset.
// Every back-end (the emulated adapter on the host, the real PC under DOS)
// provides exactly these procedures, so the code above them is the same.
#pragma once
#include <stdint.h>

struct Registers {
  uint16_t ax, bx, cx, dx, si, di, bp, es;
  uint16_t flags;  // bit 0: carry, bit 6: zero
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

// A real-mode address of the program's own data, for services that take
// a buffer in ES:BP or DS:DX.
struct FarAddress {
  uint16_t segment, offset;
};

uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

void CallInterrupt(uint8_t vector, Registers& registers);

uint8_t ReadMemoryByte(uint16_t segment, uint16_t offset);
void WriteMemoryByte(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t ReadMemoryWord(uint16_t segment, uint16_t offset);
void WriteMemoryWord(uint16_t segment, uint16_t offset, uint16_t value);

FarAddress AddressOf(const void* data);

inline uint8_t HighByte(uint16_t word) { return (uint8_t)(word >> 8); }
inline uint8_t LowByte(uint16_t word) { return (uint8_t)word; }
inline uint16_t MakeWord(uint8_t high, uint8_t low) { return (uint16_t)((high << 8) | low); }
