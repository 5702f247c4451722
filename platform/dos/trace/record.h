// The launcher's record of the machine's state, as QTRACE.COM writes it
// and the host's converter reads it: fixed size, little-endian, packed.
#pragma once
#include <stdint.h>

#include "platform/pc_numbers.h"  // TraceCells: the screen and the row below it

constexpr uint8_t KeyRecord = 'K';        // the program waits for a key
constexpr uint8_t HideRecord = 'H';       // its HideScreen has run
constexpr uint8_t ShowRecord = 'S';       // its ShowScreen has run
constexpr uint8_t ExitRecord = 'X';       // the program has ended
constexpr uint8_t OutOfKeysRecord = 'N';  // ended by the launcher: the script ran out
constexpr uint8_t ErrorRecord = 'E';      // the launcher failed; text holds why

struct __attribute__((packed)) TraceRecord {
  uint8_t kind;
  uint32_t ticks;  // BIOS timer ticks since the program was started
  uint8_t text[TraceCells * 2];
  uint16_t cursor, shape;  // BIOS data 0050h (page 0) and 0060h
  uint8_t attribute;       // the program's TextAttribute
  uint8_t dac[768];
  uint8_t crtc9, height, mode, font;  // font: 1 when block 0 holds FontTable
  uint8_t exitCode, exitType;         // INT 21h AH=4Dh, in the last record
  uint8_t vectorsChanged;             // bits 0-2: 1Bh, 23h, 24h left changed by the program
  uint16_t psp;                       // the program's PSP segment
  uint16_t heapParagraphs;            // size of the program's heap block
};

static_assert(sizeof(TraceRecord) == 4949, "the converter reads records of this size");
