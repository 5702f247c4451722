// The video BIOS, INT 10h, for colour text mode, written on top of the
// adapter's ports (DAC, CRT controller) and its memory (text memory, the
// font in plane 2, the BIOS data at 0040h).
#pragma once
#include <cstdint>

class Machine;
struct Registers;

class BiosVideo {
 public:
  explicit BiosVideo(Machine& machine) : machine_(machine) {}

  // AL as function 00h takes it: the mode, bit 7 set to keep text memory.
  void SetMode(uint8_t mode);
  // ^C, CR, LF as teletype output writes them at the active page's cursor.
  void EchoCaretC();
  void Interrupt(Registers& r);
  int beeps() const { return beeps_; }

 private:
  void LoadFont(const uint8_t* table, int count, int first, int block, int height);
  void SetCursorRegisters(uint16_t shape);
  void PlaceCursor(int page, uint16_t position);
  // The BIOS reaches the adapter through its ports, as a real one does.
  void SetCrtcRegister(uint8_t index, uint8_t value);
  uint8_t& BiosByte(uint16_t offset);
  uint16_t BiosWord(uint16_t offset);
  void SetBiosWord(uint16_t offset, uint16_t value);

  Machine& machine_;
  int beeps_ = 0;
};
