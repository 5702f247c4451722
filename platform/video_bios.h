// Video BIOS services, the BIOS wait, VGA registers and colour text memory,
// by their standard PC and VGA numbers (pc_numbers.h).
#pragma once
#include <stdint.h>

#include "platform/pc_numbers.h"

void SetVideoMode(uint8_t mode);
uint8_t GetVideoMode();
void SetCursorShape(uint16_t shape);                  // start line high, end line low
void SetCursorPosition(uint8_t column, uint8_t row);  // 0-based, page 0
void GetCursorPosition(uint8_t& column, uint8_t& row);
void SelectDisplayPage(uint8_t page);
void LoadUserFont(const uint8_t* table, uint16_t count, uint16_t firstCode, uint8_t block,
                  uint8_t bytesPerGlyph);
// INT 10h AX=1003h: on, bit 7 of an attribute blinks; off, it lights the
// background (16 background colours).
void SetBlinking(bool on);
void BiosWait(uint32_t microseconds);
void DelayMs(uint16_t milliseconds);  // through BiosWait

void SetTextMode();  // mode 3
constexpr uint16_t NoCursorShape = 0x2000;
constexpr uint16_t UnderlineCursorShape = 0x0607;
void HideCursor();
void ShowCursor();  // the underline

// Until the start of the next vertical retrace: its end first, if one is on.
void WaitRetrace();
// One DAC entry, 6 bits a component, through the DAC's ports.
void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

uint16_t ReadScreenCell(uint16_t index);
void WriteScreenCell(uint16_t index, uint16_t cell);
uint8_t ReadBiosByte(uint16_t offset);
