// The text console: output, clearing and key input for the whole program.
// Everything it writes lands in text memory at B800h; column c, row r
// (1-based) is screen cell 80(r-1)+(c-1).
#pragma once
#include <stdint.h>

#include "platform/key_codes.h"
#include "platform/short_string.h"

extern uint8_t TextAttribute;  // attribute of every write and clear
// Set by the Ctrl+Break hook; the platform keeps it (system.h), the console
// takes it.
extern volatile uint8_t BreakRequested;

constexpr uint8_t BreakExitCode = 255;

void StartConsole();
void MoveCursor(uint8_t column, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();
void ClearToEndOfRow();
void ClearWindow();
void WriteText(const uint8_t* chars, uint8_t length);
// Writes cells (character low, attribute high) as they are, no character
// acting as a control; the cursor moves on as for text.
void WriteCells(const uint16_t* cells, uint8_t count);
void WriteNumber(int32_t value);
void WriteNewLine();
uint8_t ReadKeyCode();

template <int Capacity>
inline void WriteText(const ShortString<Capacity>& text) {
  WriteText(text.chars, text.length);
}
