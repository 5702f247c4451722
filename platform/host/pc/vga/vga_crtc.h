// The VGA's CRT controller: 25 registers behind an index port and a data port.
//
// 3D4h CrtcIndex (read, write)  the register that 3D5h reaches
// 3D5h CrtcData  (read, write)  that register; past 18h reads give FFh and
//                               writes are ignored
// The registers the text mode's picture depends on:
//   09h Maximum Scan Line  bits 0-4 cell height less one; bit 5 start
//                          vertical blank bit 9; bit 6 line compare bit 9;
//                          bit 7 double scan. Mode 3: 4Fh.
//   0Ah Cursor Start       bits 0-4 first scan line; bit 5 set: no cursor
//   0Bh Cursor End         bits 0-4 last scan line
//   0Ch, 0Dh Start Address the cell shown first, high and low byte
//   0Eh, 0Fh Cursor Location  the cell under the cursor, high and low byte
#pragma once
#include <cstdint>

constexpr int CrtcRegisters = 25;

// The cell height in scan lines that register 09h gives.
constexpr int CellHeightOf(uint8_t maxScanLine) { return (maxScanLine & 0x1F) + 1; }

class VgaCrtc {
 public:
  void WriteCrtcIndex(uint8_t value) { index_ = value; }
  uint8_t ReadCrtcIndex() const { return index_; }
  uint8_t ReadCrtcData() const { return index_ < CrtcRegisters ? registers_[index_] : 0xFF; }
  // True when a register changed.
  bool WriteCrtcData(uint8_t value);

  uint8_t reg(int index) const { return registers_[index]; }

 private:
  uint8_t registers_[CrtcRegisters] = {};
  uint8_t index_ = 0;
};
