// The PC's standard numbers that the video BIOS services and the emulated
// PC share: text memory, the BIOS data the video and keyboard BIOS keep,
// the VGA's ports and registers, the BIOS interrupts.
#pragma once
#include <stdint.h>

// The screen of mode 3: 25 rows of 80 character cells, each row 16 scan
// lines of the 400 the display shows; a trace records the screen and the
// row of text memory below it.
constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCells = ScreenColumns * ScreenRows;
constexpr int ScreenScanLines = 400;
constexpr int CellHeight = ScreenScanLines / ScreenRows;  // also the fonts' glyph height
constexpr int TraceCells = ScreenCells + ScreenColumns;

// Segments and BIOS data: the offsets in segment 0040h of the fields the
// video and keyboard BIOS keep.
constexpr uint16_t TextMemorySegment = 0xB800;
constexpr uint16_t TextMemoryCells = 16384;  // the 32 KB window at B800h
constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t BiosDataSize = 0x0100;
constexpr uint16_t BiosVideoMode = 0x0049;
constexpr uint16_t BiosScreenColumns = 0x004A;    // word
constexpr uint16_t BiosPageSize = 0x004C;         // word, bytes
constexpr uint16_t BiosPageStart = 0x004E;        // word, offset in text memory
constexpr uint16_t BiosCursorPositions = 0x0050;  // a word per page: row high, column low
constexpr uint16_t BiosCursorShape = 0x0060;      // word: start line high, end line low
constexpr uint16_t BiosActivePage = 0x0062;
constexpr uint16_t BiosCrtcPort = 0x0063;  // word: the CRT controller's index port
constexpr uint16_t BiosBreakFlag = 0x0071;
constexpr uint8_t BiosBreakBit = 0x80;  // in BiosBreakFlag, set by Ctrl+Break
constexpr uint16_t BiosScreenRowsLessOne = 0x0084;
constexpr uint16_t BiosCharHeight = 0x0085;  // word, scan lines

// Ports.
constexpr uint16_t DacReadIndex = 0x3C7;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData = 0x3C9;
constexpr uint16_t CrtcIndex = 0x3D4;
constexpr uint16_t CrtcData = 0x3D5;
constexpr uint16_t InputStatus = 0x3DA;

constexpr uint8_t VerticalRetrace = 0x08;  // InputStatus bit 3
constexpr uint8_t CrtcMaxScanLine = 0x09;
constexpr uint8_t CrtcCursorStart = 0x0A;
constexpr uint8_t CrtcCursorEnd = 0x0B;
constexpr uint8_t CrtcStartHigh = 0x0C;
constexpr uint8_t CrtcStartLow = 0x0D;
constexpr uint8_t CrtcCursorHigh = 0x0E;
constexpr uint8_t CrtcCursorLow = 0x0F;

// Interrupts.
constexpr uint8_t VideoService = 0x10;
constexpr uint8_t SystemService = 0x15;
constexpr uint8_t KeyboardService = 0x16;

constexpr uint8_t ColourTextMode = 3;
