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

// Routes a program's port, interrupt and memory accesses to the units behind them, and does the
// waiting those units leave to it. Each access first takes a pending stop request, then dispatches
// on the port, vector or segment; a target nothing answers aborts the run. A service that needs
// time or a key returns that need, and the loops here present the screen, pull input, advance the
// clock and, for a key, serve again. Register writes that alter the picture bump a shared change
// counter.
constexpr uint16_t FirstDataSegment = 0x2000;  // where the program's own data is mapped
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

// The BIOS data is zeroed before the mode set, which then stores the mode, page, cursor and row
// values there; the other order would wipe them.
void Machine::Reset() {
  std::memset(bios_, 0, sizeof bios_);
  keyboard_.Clear();
  video_.SetMode(ColourTextMode);
  Changed();
}

void Machine::TakeStopRequest() {
  if (!end_ || !takesStops_ || stopping_) return;
  // EchoCaretC moves the cursor through WritePort, which calls TakeStop while the request is still
  // pending; without this flag the echo would start itself again.
  stopping_ = true;  // the echo below calls nothing that takes it again
  video_.EchoCaretC();
  end_(BreakExitCode);
}

// TakeInput relies on this never returning: its Lost and End cases have no break and would
// otherwise run on.
void Machine::End(int code) {
  if (!end_) {
    std::fprintf(stderr, "quarven: a display ended a run that is not running\n");
    std::abort();
  }
  end_(code);
  std::abort();  // the end does not return
}

void Machine::TakeInput() {
  if (!input_) return;
  InputEvent event;
  // Room is worked out afresh on each pass, since a pushed key uses up a place and a break empties
  // the buffer.
  while (input_->Take(event, keyboard_.room() > 0)) {
    switch (event.kind) {
      case InputEvent::Kind::Key:
        keyboard_.Push(event.key);
        break;
      case InputEvent::Kind::Break:
        keyboard_.PressBreak();
        break;
      case InputEvent::Kind::Resize:
        break;
      case InputEvent::Kind::Lost:
        // Nobody is left to see the ^C a stop echoes.
        End(BreakExitCode);
      case InputEvent::Kind::End:
        // A procedure in the program's place that returns ends the run as
        // it stands.
        if (event.then) event.then();
        End(event.code);
    }
  }
}

// untilNs is an absolute time fixed beforehand, so on the real clock time spent presenting or
// taking input counts towards the wait. Stops are taken on both sides: before, so as not to sleep
// needlessly; after, because a request can cut the sleep short.
void Machine::WaitUntil(uint64_t untilNs) {
  if (link_) {
    link_->Present();
    TakeInput();
  }
  TakeStop();
  clock_.AdvanceTo(untilNs);
  TakeStop();
}

uint8_t Machine::ReadInputStatus() {
  uint64_t edge = 0;
  uint8_t status = inputStatus_.Read(edge);
  // The status returned was read before this wait; an edge of 0 means none is due.
  if (edge) WaitUntil(edge);
  return status;
}

// Retrying with the same r works because an unserved call leaves the registers unchanged. Once
// polled is set, a check on an empty buffer can be answered instead of asking for another poll.
void Machine::ServeKeyboard(Registers& r) {
  bool polled = false;
  for (;;) {
    TakeInput();
    BiosKeyboard::Need need = keyboard_.Interrupt(r, polled);
    if (need == BiosKeyboard::Need::Nothing) return;
    if (need == BiosKeyboard::Need::Poll) {
      polled = true;
      if (link_) link_->PollKeys();
    } else if (link_) {
      link_->WaitForKeys();
    } else {
      std::fprintf(stderr, "quarven: a key was asked for and nothing can give one\n");
      std::abort();
    }
    TakeInput();
    TakeStop();
  }
}

// Counted from the start of text memory, not from startAddress().
int Machine::cursorLocation() const {
  return crtc_.reg(CrtcCursorHigh) << 8 | crtc_.reg(CrtcCursorLow);
}

int Machine::startAddress() const {
  return crtc_.reg(CrtcStartHigh) << 8 | crtc_.reg(CrtcStartLow);
}

uint16_t Machine::shownCell(int row, int column) const {
  int index = startAddress() + row * ScreenColumns + column;
  return index < TextCells ? text_[index] : 0;
}

int Machine::cursorColumn() const { return cursorLocation() % ScreenColumns; }

int Machine::cursorRow() const { return cursorLocation() / ScreenColumns; }

// Bit 20h of the start register turns the cursor off, and a start line below the end line hides it
// too. Mode 3's 0Dh and 0Eh give 13 <= 14, so it shows.
bool Machine::cursorVisible() const {
  uint8_t start = crtc_.reg(CrtcCursorStart), end = crtc_.reg(CrtcCursorEnd) & 0x1F;
  return !(start & 0x20) && (start & 0x1F) <= end;
}

uint8_t Machine::ReadPort(uint16_t port) {
  TakeStop();
  switch (port) {
    case InputStatus:
      return ReadInputStatus();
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

// The services never call out of the machine: where one must wait, the bus
// waits once it has returned, and rings the bell it asked for.
void Machine::Interrupt(uint8_t vector, Registers& r) {
  TakeStop();
  switch (vector) {
    case VideoService: {
      // The service only counts bells, so a changed count tells the bus to ring once it has
      // returned.
      int beeps = video_.beeps();
      video_.Interrupt(r);
      if (video_.beeps() != beeps && link_) link_->Bell();
      break;
    }
    case SystemService:
      WaitUntil(system_.Interrupt(r));
      break;
    case KeyboardService:
      ServeKeyboard(r);
      break;
    default:
      NotEmulated("INT", vector);
  }
}

// Keeps the pointer without copying, so the data must outlive its use through the machine. A
// pointer less than 64K past a known base shares that segment: the first base is 2000:0000, an
// address 120h bytes on is 2000:0120, and a new base gets 3000:0000.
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
  if (segment == BiosDataSegment && offset + size <= sizeof bios_) return &bios_[offset];
  // The same data seen from segment 0.
  constexpr uint16_t linear = BiosDataSegment * 16;
  // With the BIOS data at segment 0040h, linear is 400h, so 0000:0449 reaches the same byte as
  // 0040:0049.
  if (segment == 0x0000 && offset >= linear && offset + size <= linear + sizeof bios_) {
    return &bios_[offset - linear];
  }
  if (segment == TextMemorySegment && offset + size <= sizeof text_) {
    return reinterpret_cast<uint8_t*>(text_) + offset;
  }
  if (segment >= FirstDataSegment && (segment - FirstDataSegment) % DataSegmentStep == 0) {
    // Reverses MapData's numbering: segment 3000h gives index 1, the second base.
    size_t i = (segment - FirstDataSegment) / DataSegmentStep;
    if (i < dataBases_.size()) return const_cast<uint8_t*>(dataBases_[i]) + offset;
  }
  std::fprintf(stderr, "quarven: no emulated memory at %04X:%04X\n", segment, offset);
  std::abort();
}
