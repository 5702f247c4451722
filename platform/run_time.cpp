/*
 * Starts the heap, ends the program, and writes the run-time error report straight to the system's
 * output, one character at a time, before it exits with the error number.
 */
#include "platform/run_time.h"

#include "platform/heap.h"
#include "platform/system.h"

void StartRunTime() { StartHeap(); }

void EndProgram(uint8_t exitCode) { SystemExit(exitCode); }

static void WriteString(const char* text) {
  while (*text) SystemWriteChar((uint8_t)*text++);
}

static void WriteHex4(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    SystemWriteChar((uint8_t) "0123456789ABCDEF"[(value >> shift) & 0xF]);
  }
}

void RunError(uint16_t number, const void* location) {
  WriteString("Runtime error ");
  // Three digits with leading zeros, so error 5 prints as 005.
  SystemWriteChar((uint8_t)('0' + number / 100 % 10));
  SystemWriteChar((uint8_t)('0' + number / 10 % 10));
  SystemWriteChar((uint8_t)('0' + number % 10));
  WriteString(" at ");
  WriteHex4(SystemCodeSegment());
  SystemWriteChar(':');
  WriteHex4(SystemCodeOffset(location));
  WriteString(".\r\n");
  SystemExit((uint8_t)number);
}
