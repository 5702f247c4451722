// The emulated PC of the host build, reached only through the procedures of
// platform/hardware.h: its buses (ports, interrupts, memory) lead to the
// VGA's units in colour text mode and to the BIOS services (video,
// keyboard, wait), each a class of its own over the memory kept here.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/keys/key_path.h"
#include "platform/host/pc/bios/bios_keyboard.h"
#include "platform/host/pc/bios/bios_system.h"
#include "platform/host/pc/bios/bios_video.h"
#include "platform/host/pc/clock.h"
#include "platform/host/pc/vga/vga_attribute.h"
#include "platform/host/pc/vga/vga_crtc.h"
#include "platform/host/pc/vga/vga_dac.h"
#include "platform/host/pc/vga/vga_input_status.h"
#include "platform/host/stop/stop_request.h"
#include "platform/pc_numbers.h"

// What the machine reaches outside itself: the run's display, joined by
// frontends/display_link.h. The machine calls it only between services,
// never from inside one: a service that must wait (for a key, a retrace, the
// time) returns, and the bus waits, calls here, pulls the run's input
// (keys/key_path.h) and serves again. Nothing else implements it but tests
// of the machine alone.
class MachineLink {
 public:
  virtual ~MachineLink() = default;
  // The program is about to wait (a retrace, the BIOS wait): a moment to show the screen.
  virtual void Present() = 0;
  // The program asks for a keystroke and none is queued: wait for input
  // (a key, a break, the end of the run), or return on a signal.
  virtual void WaitForKeys() = 0;
  // The program checks for a keystroke and none is queued.
  virtual void PollKeys() = 0;
  // The program rang the bell.
  virtual void Bell() = 0;
};

constexpr int TextCells = TextMemoryCells;
constexpr int FontPlaneSize = 65536;  // bytes of plane 2, the font's
constexpr int FontSlot = 32;          // bytes a glyph takes in plane 2

class Machine {
 public:
  explicit Machine(Clock& clock);

  // Puts the machine as a DOS prompt leaves it after CLS: mode 3 set.
  void Reset();

  void SetLink(MachineLink* link) { link_ = link; }
  // The run's input queue, which the keyboard pulls from.
  void SetInput(KeyPath* input) { input_ = input; }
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

  // The keyboard's hardware side: a key stored in the BIOS buffer
  // (character code low, scan code high); false when it is full.
  bool PushKey(uint16_t key) { return keyboard_.Push(key); }
  // Ctrl+Break as the keyboard handler does it: the buffer emptied, 0000h
  // stored, the BIOS flag set and the hook of INT 1Bh called.
  void PressBreak() { keyboard_.PressBreak(); }
  // Pulls the run's input now: keys into the BIOS buffer as it has room, a
  // break pressed, an end or a lost display taken (which does not return).
  // Done before the keyboard is served and after each call to the link.
  void TakeInput();
  // How the run ends (the run time's end, which does not return), given
  // while a run lasts; nullptr after it.
  void SetEnd(void (*end)(int code)) {
    end_ = end;
    takesStops_ = false;
    stopping_ = false;
  }
  // From now on a stop request (stop_request.h) ends the run as DOS ends it
  // on a Ctrl+C it notices: ^C CR LF echoed at the cursor, then the end with
  // the break's exit code. A request made before waits for this.
  void TakeStops() { takesStops_ = true; }
  // Takes a pending stop request: at every call into the machine, and after
  // each wait and each call to the display. Only a flag is tested.
  void TakeStop() {
    if (StopRequested()) TakeStopRequest();
  }
  void SetBreakHook(void (*hook)()) { keyboard_.SetBreakHook(hook); }

  // State, for displays and traces.
  uint16_t cell(int index) const { return text_[index]; }
  const uint8_t* dac() const { return dac_.entries(); }
  // What the display shows: the DAC entry of a text colour (through the
  // attribute palette), the cell the CRTC's start address puts first, and
  // the cell at a row and column of the screen counted from it (0 past
  // text memory).
  const uint8_t* textColourDac(int textColour) const { return TextColourEntry(dac(), textColour); }
  // The attribute controller's blink enable (mode control bit 3): set, bit 7
  // of an attribute makes the cell blink; clear, it lights the background,
  // which then takes all 16 colours. A mode set turns it on.
  bool blinkEnabled() const { return blinkEnabled_; }
  void SetBlinkEnabled(bool on) {
    blinkEnabled_ = on;
    Changed();
  }
  int startAddress() const;
  int cellHeight() const { return CellHeightOf(crtc_.reg(CrtcMaxScanLine)); }
  uint16_t shownCell(int row, int column) const;
  uint8_t crtc(int index) const { return crtc_.reg(index); }
  uint8_t biosByte(uint16_t offset) const { return bios_[offset]; }
  uint16_t biosWord(uint16_t offset) const {
    return (uint16_t)(bios_[offset] | bios_[offset + 1] << 8);
  }
  const uint8_t* fontBlock0() const { return plane2_.data(); }  // FontSlot bytes a glyph
  uint8_t videoMode() const { return bios_[BiosVideoMode]; }
  // Cursor, 0-based, from the CRTC's cursor location and shape registers.
  int cursorLocation() const;  // a cell index of text memory
  int cursorColumn() const;
  int cursorRow() const;
  uint16_t cursorShape() const { return biosWord(BiosCursorShape); }
  bool cursorVisible() const;
  uint64_t frame() const { return clock_.FramesBegun(); }
  // Bumped on every change to what the screen shows.
  uint64_t changes() const { return changes_; }
  int beeps() const { return video_.beeps(); }
  int keysWaiting() const { return keyboard_.waiting(); }

  // For the units behind the buses: the memory they work on, without the
  // stop that an access from the program takes.
  uint8_t* biosData() { return bios_; }
  uint16_t* textMemory() { return text_; }
  uint8_t* fontPlane() { return plane2_.data(); }
  void Changed() { ++changes_; }

 private:
  Clock& clock_;
  void TakeStopRequest();
  // The run's end with code, as the run time gives it.
  [[noreturn]] void End(int code);
  // The waits of the services, served by the bus: the screen shown, then
  // the clock taken to untilNs; the keyboard's until it is served.
  void WaitUntil(uint64_t untilNs);
  void ServeKeyboard(struct Registers& r);
  uint8_t ReadInputStatus();

  MachineLink* link_ = nullptr;
  KeyPath* input_ = nullptr;
  uint16_t text_[TextCells];
  uint8_t bios_[BiosDataSize];
  std::vector<uint8_t> plane2_;
  std::vector<const uint8_t*> dataBases_;
  void (*end_)(int code) = nullptr;
  bool takesStops_ = false, stopping_ = false;
  bool blinkEnabled_ = true;
  uint64_t changes_ = 0;

  VgaDac dac_;
  VgaCrtc crtc_;
  VgaInputStatus inputStatus_{*this};
  BiosVideo video_{*this};
  BiosKeyboard keyboard_{*this};
  BiosSystem system_{*this};
};

// The machine that platform/hardware.h reaches on the host.
Machine& CurrentMachine();
bool HasCurrentMachine();
void SetCurrentMachine(Machine* machine);
