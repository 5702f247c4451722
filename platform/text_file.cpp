#include "platform/text_file.h"

#include "platform/run_time.h"
#include "platform/system.h"

static constexpr uint16_t BufferSize = 512;

static uint8_t Buffer[BufferSize];
static char PathName[256];  // the name with its terminating zero, off the 2 KB stack
static uint16_t Position, Filled;
static bool DataEnded;  // the system returned no more data

// Refills the buffer when it is used up; false at the end of the data.
// location is the failing operation's caller, for the error report.
static bool HaveData(const void* location) {
  if (Position < Filled) return true;
  if (DataEnded) return false;
  uint16_t got = 0;
  uint16_t error = SystemReadFile(Buffer, BufferSize, &got);
  if (error != 0) RunError(error, location);
  Position = 0;
  Filled = got;
  if (got == 0) DataEnded = true;
  return got != 0;
}

uint16_t OpenForReading(const String& name) {
  for (uint8_t i = 0; i < name.length; ++i) PathName[i] = (char)name.chars[i];
  PathName[name.length] = 0;
  Position = 0;
  Filled = 0;
  DataEnded = false;
  return SystemOpenFile(PathName);
}

__attribute__((noinline)) bool AtEndOfFile() {
  const void* caller = __builtin_return_address(0);
  return !HaveData(caller) || Buffer[Position] == EndOfFileMark;
}

__attribute__((noinline)) void ReadLineText(uint8_t limit, String& text) {
  const void* caller = __builtin_return_address(0);
  text.length = 0;
  while (text.length < limit && HaveData(caller)) {
    uint8_t ch = Buffer[Position];
    if (ch == CarriageReturn || ch == EndOfFileMark) break;
    text.chars[text.length++] = ch;
    ++Position;
  }
}

__attribute__((noinline)) void SkipLineEnd() {
  const void* caller = __builtin_return_address(0);
  while (HaveData(caller)) {
    uint8_t ch = Buffer[Position];
    if (ch == EndOfFileMark) return;
    ++Position;
    if (ch == CarriageReturn) {
      if (HaveData(caller) && Buffer[Position] == LineFeedChar) ++Position;
      return;
    }
  }
}

__attribute__((noinline)) void CloseFile() {
  const void* caller = __builtin_return_address(0);
  uint16_t error = SystemCloseFile();
  if (error != 0) RunError(error, caller);
}
