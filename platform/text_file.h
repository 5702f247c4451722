// Buffered reading of one DOS text file, front to back. Lines end at CR
// (an LF right after it belongs to the line end); the file ends at its data's
// end or at its first Ctrl+Z. An error the system reports while reading or
// closing ends the run with the run-time error report.
#pragma once
#include <stdint.h>

#include "platform/short_string.h"

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeedChar = 10;
constexpr uint8_t EndOfFileMark = 26;

// 0 when the file is open, otherwise the system's error code; never ends the run.
uint16_t OpenForReading(const String& name);
bool AtEndOfFile();
void ReadLineText(uint8_t limit, String& text);
void SkipLineEnd();
void CloseFile();
