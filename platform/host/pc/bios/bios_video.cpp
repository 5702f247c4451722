#include "platform/host/pc/bios/bios_video.h"

#include <algorithm>
#include <cstring>

#include "platform/hardware.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/not_emulated.h"
#include "platform/host/pc/vga/rom_font.h"
#include "platform/video_bios.h"

namespace {

constexpr uint16_t BlankCell = 0x0720;
constexpr uint16_t FontBlockBase[8] = {0x0000, 0x4000, 0x8000, 0xC000,
                                       0x2000, 0x6000, 0xA000, 0xE000};
constexpr int ScanLines = ScreenScanLines;
constexpr int GlyphHeight = CellHeight;  // the ROM font's, and the cell height a mode set gives
constexpr uint16_t PageSize = 0x1000;    // bytes of text memory a page takes in mode 3
constexpr int DisplayPages = 8;
constexpr uint16_t ModeSetCursorShape = 0x0607;
constexpr uint8_t KeepMemoryBit = 0x80;  // in AL of a mode set: do not clear text memory

// Mode 3's CRT controller registers 00h-18h.
constexpr uint8_t Mode3Crtc[CrtcRegisters] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                              0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                              0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// The default palette's entries 0-63 follow the bits of their number:
// bits 2/1/0 add 2Ah to red/green/blue, bits 5/4/3 add 15h. The rest are black.
uint8_t DefaultComponent(int entry, int high, int low) {
  if (entry >= 64) return 0;
  return (uint8_t)(0x2A * ((entry >> high) & 1) + 0x15 * ((entry >> low) & 1));
}

}  // namespace

void BiosVideo::SetCrtcRegister(uint8_t index, uint8_t value) {
  machine_.WritePort(CrtcIndex, index);
  machine_.WritePort(CrtcData, value);
}

uint8_t& BiosVideo::BiosByte(uint16_t offset) { return machine_.biosData()[offset]; }

uint16_t BiosVideo::BiosWord(uint16_t offset) { return machine_.biosWord(offset); }

void BiosVideo::SetBiosWord(uint16_t offset, uint16_t value) {
  BiosByte(offset) = (uint8_t)value;
  BiosByte((uint16_t)(offset + 1)) = (uint8_t)(value >> 8);
}

void BiosVideo::SetMode(uint8_t mode) {
  bool keepMemory = mode & KeepMemoryBit;
  mode &= (uint8_t)~KeepMemoryBit;
  if (!keepMemory) {
    std::fill(machine_.textMemory(), machine_.textMemory() + TextCells, BlankCell);
  }
  machine_.WritePort(DacWriteIndex, 0);
  for (int entry = 0; entry < DacEntries; ++entry) {
    machine_.WritePort(DacData, DefaultComponent(entry, 2, 5));
    machine_.WritePort(DacData, DefaultComponent(entry, 1, 4));
    machine_.WritePort(DacData, DefaultComponent(entry, 0, 3));
  }
  for (int r = 0; r < CrtcRegisters; ++r) SetCrtcRegister((uint8_t)r, Mode3Crtc[r]);
  std::fill(machine_.fontPlane(), machine_.fontPlane() + FontPlaneSize, 0);
  for (int c = 0; c < 256; ++c) {
    std::memcpy(&machine_.fontPlane()[c * FontSlot], &RomFontBytes[c * GlyphHeight], GlyphHeight);
  }
  BiosByte(BiosVideoMode) = mode;
  SetBiosWord(BiosScreenColumns, ScreenColumns);
  SetBiosWord(BiosPageSize, PageSize);
  SetBiosWord(BiosPageStart, 0);
  std::memset(&BiosByte(BiosCursorPositions), 0, 2 * DisplayPages);
  BiosByte(BiosActivePage) = 0;
  SetBiosWord(BiosCrtcPort, CrtcIndex);
  BiosByte(BiosScreenRowsLessOne) = ScanLines / GlyphHeight - 1;
  SetBiosWord(BiosCharHeight, GlyphHeight);
  SetCursorRegisters(ModeSetCursorShape);
  PlaceCursor(0, 0);
  machine_.SetBlinkEnabled(true);
  machine_.Changed();
}

// The BIOS keeps the shape asked for and, for cells taller than 8 lines,
// moves an 8-line shape down to the bottom of the cell.
void BiosVideo::SetCursorRegisters(uint16_t shape) {
  SetBiosWord(BiosCursorShape, shape);
  uint8_t start = (uint8_t)(shape >> 8), end = (uint8_t)shape;
  int height = BiosByte(BiosCharHeight) ? BiosByte(BiosCharHeight) : GlyphHeight;
  if (!(start & 0x20) && start <= 7 && end <= 7 && height > 8) {
    start = (uint8_t)(start + height - 9);
    end = (uint8_t)(end + height - 9);
  }
  SetCrtcRegister(CrtcCursorStart, start);
  SetCrtcRegister(CrtcCursorEnd, end);
}

// AX=1110h: glyphs into a font block, then the character height follows
// them: the cell height, the rows on the screen and the cursor.
void BiosVideo::LoadFont(const uint8_t* table, int count, int first, int block, int height) {
  uint16_t base = FontBlockBase[block & 7];
  for (int i = 0; i < count; ++i) {
    int code = (first + i) & 0xFF;
    for (int r = 0; r < height && r < FontSlot; ++r) {
      machine_.fontPlane()[(uint16_t)(base + code * FontSlot + r)] = table[i * height + r];
    }
  }
  SetCrtcRegister(CrtcMaxScanLine,
                  (uint8_t)((machine_.crtc(CrtcMaxScanLine) & 0xE0) | ((height - 1) & 0x1F)));
  BiosByte(BiosScreenRowsLessOne) = (uint8_t)(ScanLines / height - 1);
  SetBiosWord(BiosCharHeight, (uint16_t)height);
  SetCursorRegisters(BiosWord(BiosCursorShape));
  machine_.Changed();
}

// A page's cursor, row high and column low, shown when the page is.
void BiosVideo::PlaceCursor(int page, uint16_t position) {
  SetBiosWord((uint16_t)(BiosCursorPositions + 2 * page), position);
  if (page == BiosByte(BiosActivePage)) {
    uint16_t at = (uint16_t)((position >> 8) * ScreenColumns + (position & 0xFF));
    SetCrtcRegister(CrtcCursorHigh, (uint8_t)(at >> 8));
    SetCrtcRegister(CrtcCursorLow, (uint8_t)at);
  }
}

// ^C, CR, LF as teletype output writes them at the active page's cursor:
// the characters into the cells as they are coloured, a line feed on the
// last row scrolling the screen up, the new row in the cursor cell's colour.
void BiosVideo::EchoCaretC() {
  int page = BiosByte(BiosActivePage) & (DisplayPages - 1);
  uint16_t position = BiosWord((uint16_t)(BiosCursorPositions + 2 * page));
  int row = position >> 8, column = position & 0xFF;
  int rows = BiosByte(BiosScreenRowsLessOne) + 1;
  uint16_t* cells = machine_.textMemory() + BiosWord(BiosPageStart) / 2;
  auto lineFeed = [&] {
    if (row + 1 < rows) {
      ++row;
      return;
    }
    uint16_t blank = (uint16_t)((cells[row * ScreenColumns + column] & 0xFF00) | ' ');
    for (int i = 0; i < (rows - 1) * ScreenColumns; ++i) cells[i] = cells[i + ScreenColumns];
    for (int i = (rows - 1) * ScreenColumns; i < rows * ScreenColumns; ++i) cells[i] = blank;
  };
  for (char ch : {'^', 'C'}) {
    uint16_t& cell = cells[row * ScreenColumns + column];
    cell = (uint16_t)((cell & 0xFF00) | (uint8_t)ch);
    if (++column == ScreenColumns) {
      column = 0;
      lineFeed();
    }
  }
  column = 0;
  lineFeed();
  PlaceCursor(page, (uint16_t)(row << 8 | column));
  machine_.Changed();
}

// AH=00h mode set, 01h cursor shape, 02h/03h cursor position, 05h display
// page, 0Eh teletype (the bell only), 0Fh video state, 1003h blink or bright
// backgrounds, 1110h/1100h font load.
void BiosVideo::Interrupt(Registers& r) {
  uint8_t ah = (uint8_t)(r.ax >> 8), al = (uint8_t)r.ax;
  switch (ah) {
    case 0x00:
      if ((al & (uint8_t)~KeepMemoryBit) != ColourTextMode) {
        NotEmulated("INT 10h function 00h for video mode", al);
      }
      SetMode(al);
      break;
    case 0x01:
      SetCursorRegisters(r.cx);
      break;
    case 0x02:
      PlaceCursor((r.bx >> 8) & (DisplayPages - 1), r.dx);
      break;
    case 0x03: {
      int page = (r.bx >> 8) & (DisplayPages - 1);
      r.dx = BiosWord((uint16_t)(BiosCursorPositions + 2 * page));
      r.cx = BiosWord(BiosCursorShape);
      break;
    }
    case 0x05: {
      if (al != 0) NotEmulated("INT 10h function 05h for display page", al);
      BiosByte(BiosActivePage) = 0;
      SetBiosWord(BiosPageStart, 0);
      SetCrtcRegister(CrtcStartHigh, 0);
      SetCrtcRegister(CrtcStartLow, 0);
      PlaceCursor(0, BiosWord(BiosCursorPositions));
      break;
    }
    case 0x0E:
      if (al != 7) NotEmulated("INT 10h function 0Eh for character", al);
      ++beeps_;  // the bus rings the display's bell once the call is served
      break;
    case 0x0F:
      r.ax = (uint16_t)(ScreenColumns << 8 | BiosByte(BiosVideoMode));
      r.bx = (uint16_t)(BiosByte(BiosActivePage) << 8 | (r.bx & 0xFF));
      break;
    case 0x10:
      if (al != 0x03) NotEmulated("INT 10h function 10h, subfunction", al);
      machine_.SetBlinkEnabled((r.bx & 0xFF) != 0);
      break;
    case 0x11: {
      if (al != 0x10 && al != 0x00) NotEmulated("INT 10h function 11h, subfunction", al);
      const uint8_t* table = machine_.MemoryAt(r.es, r.bp, 1);
      LoadFont(table, r.cx, r.dx, r.bx & 0xFF, r.bx >> 8);
      break;
    }
    default:
      NotEmulated("INT 10h function", ah);
  }
}
