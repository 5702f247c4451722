// The emulated PC's buses: ports to the VGA's units, software interrupts to
// the BIOS services, and real-mode memory to the BIOS data, text memory and
// the program's own data.
#include "platform/host/pc/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/host/pc/not_emulated.h"
#include "platform/video_bios.h"

namespace {

constexpr uint16_t FirstDataSegment = 0x2000;  // where the program's own data is mapped
// 1000h paragraphs are 64 KB, so the segments' offset ranges don't overlap.
constexpr uint16_t DataSegmentStep = 0x1000;

Machine* current = nullptr;

}  // namespace

Machine& CurrentMachine() {
  if (!current) {
    std::fprintf(stderr, "quarven: the emulated machine is not running\n");
    std::abort();
  }
  return *current;
}

void SetCurrentMachine(Machine* machine) { current = machine; }

bool HasCurrentMachine() { return current != nullptr; }

Machine::Machine(Clock& clock) : clock_(clock), plane2_(FontPlaneSize) {
  PrepareStopRequests();  // before any handler may request a stop
  Reset();
}

void Machine::Reset() {
  // Cleared before the mode set, which stores the mode, page and cursor fields here. Mapped data
  // bases stay, so far addresses already given out still hold.
  std::memset(bios_, 0, sizeof bios_);
  keyboard_.Clear();
  video_.SetMode(ColourTextMode);
  Changed();
}

void Machine::TakeStopRequest() {
  // A request that can't be taken yet isn't cleared, so it stays pending for a later call.
  if (!end_ || !takesStops_ || stopping_) return;
  // The echo places the cursor through WritePort, which calls TakeStop again; this flag makes
  // those nested calls return at once instead of echoing without end.
  stopping_ = true;  // the echo below calls nothing that takes it again
  video_.EchoCaretC();
  end_(BreakExitCode);
}

void Machine::EndRun(int code) {
  if (!end_) {
    std::fprintf(stderr, "quarven: a display ended a run that is not running\n");
    std::abort();
  }
  end_(code);
  std::abort();  // the end does not return
}

int Machine::cursorLocation() const {
  return crtc_.reg(CrtcCursorHigh) << 8 | crtc_.reg(CrtcCursorLow);
}

int Machine::startAddress() const {
  return crtc_.reg(CrtcStartHigh) << 8 | crtc_.reg(CrtcStartLow);
}

uint16_t Machine::shownCell(int row, int column) const {
  // Counted from the start address: with 80 columns and a start of 80, row 0 column 0 shows cell
  // 80. Past the end it gives 0 and doesn't wrap.
  int index = startAddress() + row * ScreenColumns + column;
  return index < TextCells ? text_[index] : 0;
}

// Column and row count from the start of text memory, not from the start address: location 165 is
// row 2, column 5.
int Machine::cursorColumn() const { return cursorLocation() % ScreenColumns; }

int Machine::cursorRow() const { return cursorLocation() / ScreenColumns; }

bool Machine::cursorVisible() const {
  uint8_t start = crtc_.reg(CrtcCursorStart), end = crtc_.reg(CrtcCursorEnd) & 0x1F;
  return !(start & 0x20) && (start & 0x1F) <= end;
}

uint8_t Machine::ReadPort(uint16_t port) {
  TakeStop();
  switch (port) {
    case InputStatus:
      return inputStatus_.Read();
    case DacReadIndex:
      return dac_.ReadDacState();
    case DacWriteIndex:
      return dac_.ReadDacWriteIndex();
    case DacData:
      return dac_.ReadDacData();
    case CrtcIndex:
      return crtc_.ReadCrtcIndex();
    case CrtcData:
      return crtc_.ReadCrtcData();
    default:
      NotEmulated("a read of port", port);
  }
}

void Machine::WritePort(uint16_t port, uint8_t value) {
  TakeStop();
  switch (port) {
    case DacReadIndex:
      dac_.WriteDacReadIndex(value);
      break;
    case DacWriteIndex:
      dac_.WriteDacWriteIndex(value);
      break;
    case DacData:
      if (dac_.WriteDacData(value)) Changed();
      break;
    case CrtcIndex:
      crtc_.WriteCrtcIndex(value);
      break;
    case CrtcData:
      if (crtc_.WriteCrtcData(value)) Changed();
      break;
    default:
      NotEmulated("a write to port", port);
  }
}

void Machine::Interrupt(uint8_t vector, Registers& r) {
  TakeStop();
  switch (vector) {
    case VideoService:
      video_.Interrupt(r);
      break;
    case SystemService:
      system_.Interrupt(r);
      break;
    case KeyboardService:
      keyboard_.Interrupt(r);
      break;
    default:
      NotEmulated("INT", vector);
  }
}

// Data within 64 KB above a known base reuses its segment, so the offset fits 16 bits; otherwise
// the pointer becomes a new base at offset 0. The first base is 2000h:0000h, a byte 16 further on
// 2000h:0010h, the second base 3000h:0000h.
FarAddress Machine::MapData(const void* data) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < dataBases_.size(); ++i) {
    if (p >= dataBases_[i] && p - dataBases_[i] < 0x10000) {
      return {(uint16_t)(FirstDataSegment + i * DataSegmentStep), (uint16_t)(p - dataBases_[i])};
    }
  }
  dataBases_.push_back(p);
  return {(uint16_t)(FirstDataSegment + (dataBases_.size() - 1) * DataSegmentStep), 0};
}

uint8_t* Machine::MemoryAt(uint16_t segment, uint16_t offset, unsigned size) {
  TakeStop();
  // The sum is unsigned int and doesn't wrap at 16 bits, so a word at FFFFh fails the check.
  if (segment == BiosDataSegment && offset + size <= sizeof bios_) return &bios_[offset];
  // The same data seen from segment 0.
  constexpr uint16_t linear = BiosDataSegment * 16;
  if (segment == 0x0000 && offset >= linear && offset + size <= linear + sizeof bios_) {
    // 0040h:0049h and 0000h:0449h reach the same byte.
    return &bios_[offset - linear];
  }
  if (segment == TextMemorySegment && offset + size <= sizeof text_) {
    return reinterpret_cast<uint8_t*>(text_) + offset;
  }
  if (segment >= FirstDataSegment && (segment - FirstDataSegment) % DataSegmentStep == 0) {
    size_t i = (segment - FirstDataSegment) / DataSegmentStep;
    // Only the base is known here, not the object's length, so the caller must keep offset and
    // size inside it.
    if (i < dataBases_.size()) return const_cast<uint8_t*>(dataBases_[i]) + offset;
  }
  std::fprintf(stderr, "quarven: no emulated memory at %04X:%04X\n", segment, offset);
  std::abort();
}
