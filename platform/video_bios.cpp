/*
 * Thin calls over the machine: each BIOS service starts from zeroed registers, puts its function
 * number in AH, adds its operands and raises the interrupt, and any result is read back from the
 * same registers. The palette and the retrace wait go straight to the VGA's ports, and screen
 * cells and BIOS data straight to memory.
 */
#include "platform/video_bios.h"

#include "platform/hardware.h"

static Registers VideoCall(uint16_t ax) {
  Registers r = {};
  r.ax = ax;
  return r;
}

void SetVideoMode(uint8_t mode) {
  Registers r = VideoCall(MakeWord(0x00, mode));
  CallInterrupt(VideoService, r);
}

uint8_t GetVideoMode() {
  Registers r = VideoCall(0x0F00);
  CallInterrupt(VideoService, r);
  return LowByte(r.ax);
}

void SetCursorShape(uint16_t shape) {
  Registers r = VideoCall(0x0100);
  r.cx = shape;
  CallInterrupt(VideoService, r);
}

void SetCursorPosition(uint8_t column, uint8_t row) {
  Registers r = VideoCall(0x0200);
  r.bx = 0;  // page 0
  r.dx = MakeWord(row, column);
  CallInterrupt(VideoService, r);
}

void GetCursorPosition(uint8_t& column, uint8_t& row) {
  Registers r = VideoCall(0x0300);
  r.bx = 0;
  CallInterrupt(VideoService, r);
  column = LowByte(r.dx);
  row = HighByte(r.dx);
}

void SelectDisplayPage(uint8_t page) {
  Registers r = VideoCall(MakeWord(0x05, page));
  CallInterrupt(VideoService, r);
}

// The BIOS reads the glyphs through ES:BP, so the table's address is split into segment and
// offset. BH takes the bytes of a glyph and BL the font block.
void LoadUserFont(const uint8_t* table, uint16_t count, uint16_t firstCode, uint8_t block,
                  uint8_t bytesPerGlyph) {
  FarAddress source = AddressOf(table);
  Registers r = VideoCall(0x1110);
  r.es = source.segment;
  r.bp = source.offset;
  r.cx = count;
  r.dx = firstCode;
  r.bx = MakeWord(bytesPerGlyph, block);
  CallInterrupt(VideoService, r);
}

void SetBlinking(bool on) {
  Registers r = VideoCall(0x1003);
  r.bx = on ? 1 : 0;
  CallInterrupt(VideoService, r);
}

// The BIOS takes the time as one 32-bit number, its high word in CX and its low word in DX: 1000
// ms is 1000000, or 0F4240h, so CX is 000Fh and DX 4240h.
void BiosWait(uint32_t microseconds) {
  Registers r = {};
  r.ax = 0x8600;
  r.cx = (uint16_t)(microseconds >> 16);
  r.dx = (uint16_t)microseconds;
  CallInterrupt(SystemService, r);
}

// Widened before the multiplication: the longest delay, 65535 ms, gives 65535000, far past 16 bits
// but well within 32.
void DelayMs(uint16_t milliseconds) { BiosWait((uint32_t)milliseconds * 1000u); }

void SetTextMode() { SetVideoMode(ColourTextMode); }

void HideCursor() { SetCursorShape(NoCursorShape); }

void ShowCursor() { SetCursorShape(UnderlineCursorShape); }

void WaitRetrace() {
  // Without this first loop a call made during a retrace would return at once, with only part of
  // the retrace left.
  while (ReadPort(InputStatus) & VerticalRetrace) {
  }
  while (!(ReadPort(InputStatus) & VerticalRetrace)) {
  }
}

void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // The index is written once; the DAC itself steps through red, green and blue, so the order of
  // the three reads matters.
  WritePort(DacReadIndex, index);
  red = ReadPort(DacData);
  green = ReadPort(DacData);
  blue = ReadPort(DacData);
}

void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  WritePort(DacWriteIndex, index);
  WritePort(DacData, red);
  WritePort(DacData, green);
  WritePort(DacData, blue);
}

uint16_t ReadScreenCell(uint16_t index) {
  // A cell is two bytes, character then attribute: cell 81, the second of row 1, lies at offset
  // 162.
  return ReadMemoryWord(TextMemorySegment, (uint16_t)(index * 2));
}

void WriteScreenCell(uint16_t index, uint16_t cell) {
  WriteMemoryWord(TextMemorySegment, (uint16_t)(index * 2), cell);
}

uint8_t ReadBiosByte(uint16_t offset) { return ReadMemoryByte(BiosDataSegment, offset); }
