// The loaded file: one heap block per line, referred to by LineTable.
#pragma once
#include <stdint.h>

#include "platform/heap.h"
#include "platform/short_string.h"

constexpr int16_t MaxLines = 10000;
constexpr uint8_t MaxLineLength = 80;

typedef ShortString<MaxLineLength> StoredLine;

// Slots 1 to MaxLines; slot 0 is unused. A slot holds the block of a
// StoredLine: its length byte, then its characters, L + 1 bytes in all.
extern BlockHandle LineTable[MaxLines + 1];
extern int16_t TotalLines;

// How the latest LoadLines ended, for what the host tells after the run.
enum class LoadEnd : uint8_t {
  NotLoaded,  // no load has run
  NotOpened,  // the file could not be opened
  Reading,    // opened; the load has not come to its end (an error ended the run)
  WholeFile,  // read to its end
  TableFull,  // MaxLines held and more lines left
  HeapLow,    // the heap ran low with lines left
};
extern LoadEnd LastLoadEnd;

void LoadLines(String name);
void FreeLines();

// Line n (1 to TotalLines) as stored.
void GetStoredLine(int16_t n, StoredLine& line);
