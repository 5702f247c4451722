// The emulated PC of the host build: a VGA in colour text mode, its video
// BIOS and BIOS data, the keyboard BIOS and the BIOS wait, reached only
// through the procedures of platform/hardware.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/host/pc/clock.h"
#include "platform/host/pc/vga/vga_crtc.h"
#include "platform/host/pc/vga/vga_dac.h"
#include "platform/pc_numbers.h"

class Machine;

// What shows the machine and feeds its keyboard: the terminal, the window,
// or a script.
class Frontend {
 public:
  virtual ~Frontend() = default;
  // The program is about to wait (a retrace, the BIOS wait): a moment to show the screen.
  virtual void Waiting(Machine&) {}
  // The program asks for a keystroke and none is queued: queue one (or a
  // break), or end the run.
  virtual void NeedKey(Machine&) = 0;
  // The program checks for a keystroke and none is queued.
  virtual void PollKeys(Machine&) {}
  virtual void Beep(Machine&) {}
};

constexpr int TextCells = 16384;
constexpr int CellsShown = 2000;
constexpr int KeyBufferSize = 15;

// The attribute controller's palette registers in mode 3: text colour to DAC entry.
constexpr uint8_t AttributePalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t OverscanColour = 0x00;

class Machine {
 public:
  explicit Machine(Clock& clock);

  // Puts the machine as a DOS prompt leaves it after CLS: mode 3 set.
  void Reset();

  void SetFrontend(Frontend* frontend) { frontend_ = frontend; }
  Clock& clock() { return clock_; }

  // Hardware seam.
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);
  void Interrupt(uint8_t vector, struct Registers& r);
  uint8_t* MemoryAt(uint16_t segment, uint16_t offset, unsigned size);
  struct FarAddress MapData(const void* data);
  // A write through MemoryAt's pointer: text memory shows at once.
  void MemoryWritten(uint16_t segment) {
    if (segment == TextMemorySegment) Changed();
  }

  // The keyboard: a queued key is its character code low, scan code high.
  bool PushKey(uint16_t key);
  // Ctrl+Break as the keyboard handler does it: the buffer emptied, 0000h
  // stored, the BIOS flag set and the hook of INT 1Bh called.
  void PressBreak();
  // A break requested from outside the keyboard (the window closed): taken
  // at the next service call.
  void RequestBreak() { breakPending_ = true; }
  // The end of the run on a stop request (stop_request.h), as DOS ends it on
  // a Ctrl+C it notices: ^C CR LF echoed at the cursor, then stop, which does
  // not return. A request waits until the run arms this.
  void ArmStop(void (*stop)()) {
    stop_ = stop;
    stopping_ = false;
  }
  // Takes a pending stop request: at every call into the machine, and after
  // each wait and each call to the front-end.
  void TakeStop();
  void SetBreakHook(void (*hook)()) { breakHook_ = hook; }

  // State, for displays and traces.
  uint16_t cell(int index) const { return text_[index]; }
  const uint8_t* dac() const { return dac_.entries(); }
  uint8_t crtc(int index) const { return crtc_.reg(index); }
  uint8_t biosByte(uint16_t offset) const { return bios_[offset]; }
  uint16_t biosWord(uint16_t offset) const {
    return (uint16_t)(bios_[offset] | bios_[offset + 1] << 8);
  }
  const uint8_t* fontBlock0() const { return plane2_.data(); }  // 32-byte slots
  uint8_t videoMode() const { return bios_[BiosVideoMode]; }
  // Cursor, 0-based, from the CRTC's cursor location and shape registers.
  int cursorColumn() const;
  int cursorRow() const;
  uint16_t cursorShape() const { return biosWord(BiosCursorShape); }
  bool cursorVisible() const;
  uint64_t frame() const { return clock_.FramesBegun(); }
  // Bumped on every change to what the screen shows.
  uint64_t changes() const { return changes_; }
  int beeps() const { return beeps_; }
  int keysWaiting() const { return (int)keys_.size(); }

 private:
  void SetMode(uint8_t mode);
  void LoadFont(const uint8_t* table, int count, int first, int block, int height);
  void SetCursorRegisters(uint16_t shape);
  void SetBiosWord(uint16_t offset, uint16_t value) {
    bios_[offset] = (uint8_t)value;
    bios_[offset + 1] = (uint8_t)(value >> 8);
  }
  // The BIOS reaches the adapter through its ports, as a real one does.
  void SetCrtcRegister(uint8_t index, uint8_t value);
  void VideoInterrupt(Registers& r);
  void KeyboardInterrupt(Registers& r);
  void SystemInterrupt(Registers& r);
  uint8_t ReadInputStatus();
  void TakePendingBreak();
  void DropExtendedKeys();
  void EchoCaretC();
  void PlaceCursor(int page, uint16_t position);
  void Changed() { ++changes_; }

  Clock& clock_;
  Frontend* frontend_ = nullptr;
  uint16_t text_[TextCells];
  uint8_t bios_[BiosDataSize];
  VgaDac dac_;
  VgaCrtc crtc_;
  std::vector<uint8_t> plane2_;
  std::deque<uint16_t> keys_;
  void (*breakHook_)() = nullptr;
  std::atomic<bool> breakPending_{false};
  void (*stop_)() = nullptr;
  bool stopping_ = false;
  int lastRetrace_ = -1;  // the state the last poll of InputStatus gave; -1 before the first
  std::vector<const uint8_t*> dataBases_;
  uint64_t changes_ = 0;
  int beeps_ = 0;
};

// The adapter's own font, brought back by every mode set: a plain face of
// our own, distinct from the program's.
extern const uint8_t (&RomFontBytes)[256 * 16];

// The machine that platform/hardware.h reaches on the host.
Machine& CurrentMachine();
bool HasCurrentMachine();
void SetCurrentMachine(Machine* machine);
