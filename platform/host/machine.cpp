/*
 * Emulates a PC's text-mode side in memory: screen cells, BIOS data area, CRT controller, DAC,
 * font plane and key queue, reached through ports, segment addresses and interrupts 10h, 15h and
 * 16h. The cursor and font functions of interrupt 10h record in bios_ what they are asked for, and
 * later calls read it back from there. Waits tell the frontend, if there is one, and then move the
 * clock on. A pending break is taken at port reads, at interrupts and while keys are asked for.
 */
#include "platform/host/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/hardware.h"

namespace {

constexpr uint16_t BlankCell = 0x0720;
constexpr int FontSlot = 32;
constexpr int Plane2Size = 65536;
// Blocks 4 to 7 lie between the first four, so block 1 is at 4000h, not 2000h.
constexpr uint16_t FontBlockBase[8] = {0x0000, 0x4000, 0x8000, 0xC000,
                                       0x2000, 0x6000, 0xA000, 0xE000};
// Mode 3's CRT controller registers 00h-18h.
constexpr uint8_t Mode3Crtc[CrtcRegisters] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                              0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                              0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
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

Machine::Machine(Clock& clock) : clock_(clock), plane2_(Plane2Size) { Reset(); }

void Machine::Reset() {
  std::memset(bios_, 0, sizeof bios_);
  keys_.clear();
  SetMode(3);
  Changed();
}

// Bit 7 of the mode keeps the screen cells: 83h sets mode 3 without blanking. Palette, controller
// registers, font and cursor are reset either way.
void Machine::SetMode(uint8_t mode) {
  bool keepMemory = mode & 0x80;
  mode &= 0x7F;
  if (!keepMemory) {
    for (uint16_t& c : text_) c = BlankCell;
  }
  std::memset(dac_, 0, sizeof dac_);
  // The entry's number is a colour in six bits: bits 0 to 2 add 2Ah to blue, green and red, bits 3
  // to 5 add 15h. Entry 14h has bits 2 and 4 set, so it is 2Ah, 15h, 0, a brown.
  for (int i = 0; i < 64; ++i) {
    auto bit = [&](int b) { return (i >> b) & 1; };
    dac_[i][0] = (uint8_t)(0x2A * bit(2) + 0x15 * bit(5));
    dac_[i][1] = (uint8_t)(0x2A * bit(1) + 0x15 * bit(4));
    dac_[i][2] = (uint8_t)(0x2A * bit(0) + 0x15 * bit(3));
  }
  dacWriteIndex_ = dacReadIndex_ = dacWriteStep_ = dacReadStep_ = 0;
  std::memcpy(crtc_, Mode3Crtc, sizeof crtc_);
  std::fill(plane2_.begin(), plane2_.end(), 0);
  for (int c = 0; c < 256; ++c) std::memcpy(&plane2_[c * FontSlot], &RomFontBytes[c * 16], 16);
  bios_[0x49] = mode;
  bios_[0x4A] = 80;
  bios_[0x4B] = 0;
  bios_[0x4C] = 0x00;
  bios_[0x4D] = 0x10;
  bios_[0x4E] = bios_[0x4F] = 0;
  std::memset(&bios_[0x50], 0, 16);
  bios_[0x62] = 0;
  bios_[0x63] = 0xD4;
  bios_[0x64] = 0x03;
  bios_[0x84] = 24;
  bios_[0x85] = 16;
  bios_[0x86] = 0;
  SetCursorRegisters(0x0607);
  crtc_[0x0E] = 0;
  crtc_[0x0F] = 0;
  Changed();
}

// The BIOS stores the shape asked for and, for cells taller than 8 lines,
// moves an 8-line CGA shape down to the bottom of the cell.
void Machine::SetCursorRegisters(uint16_t shape) {
  bios_[0x60] = (uint8_t)shape;
  bios_[0x61] = (uint8_t)(shape >> 8);
  uint8_t start = (uint8_t)(shape >> 8), end = (uint8_t)shape;
  int height = bios_[0x85] ? bios_[0x85] : 16;
  if (!(start & 0x20) && start <= 7 && end <= 7 && height > 8) {
    start = (uint8_t)(start + height - 9);
    end = (uint8_t)(end + height - 9);
  }
  crtc_[0x0A] = start;
  crtc_[0x0B] = end;
  Changed();
}

int Machine::cursorColumn() const { return (crtc_[0x0E] << 8 | crtc_[0x0F]) % 80; }
int Machine::cursorRow() const { return (crtc_[0x0E] << 8 | crtc_[0x0F]) / 80; }

bool Machine::cursorVisible() const {
  uint8_t start = crtc_[0x0A], end = crtc_[0x0B] & 0x1F;
  return !(start & 0x20) && (start & 0x1F) <= end;
}

// The table holds height bytes a character, packed, while the plane has 32-byte slots, so the
// lines of a slot below the new height keep their old bytes. Codes past 255 wrap to 0.
void Machine::LoadFont(const uint8_t* table, int count, int first, int block, int height) {
  uint16_t base = FontBlockBase[block & 7];
  for (int i = 0; i < count; ++i) {
    int code = (first + i) & 0xFF;
    for (int r = 0; r < height && r < FontSlot; ++r) {
      plane2_[(uint16_t)(base + code * FontSlot + r)] = table[i * height + r];
    }
  }
  // The low five bits hold the last line of the cell and the upper three are kept. With 400 lines,
  // a height of 8 gives 49 for the last row, and 16 gives 24.
  crtc_[0x09] = (uint8_t)((crtc_[0x09] & 0xE0) | ((height - 1) & 0x1F));
  bios_[0x84] = (uint8_t)(400 / height - 1);
  bios_[0x85] = (uint8_t)height;
  bios_[0x86] = 0;
  // The shape asked for is applied again from 60h, not from the registers, since those may hold it
  // already moved for the former height.
  SetCursorRegisters(biosWord(0x60));
  Changed();
}

// Gives a pointer a new segment, or an offset in one given before if it lies less than 64K above
// that base: 100 bytes into the first is 2000:0064. The pointer is kept and nothing copied, so the
// data must outlive its use through MemoryAt.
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
  // The BIOS data area answers at two addresses: 0040:0049 and 0000:0449 are the same byte.
  if (segment == 0x0040 && offset + size <= sizeof bios_) return &bios_[offset];
  if (segment == 0x0000 && offset >= 0x400 && offset + size <= 0x500) return &bios_[offset - 0x400];
  if (segment == 0xB800 && offset + size <= sizeof text_) {
    return reinterpret_cast<uint8_t*>(text_) + offset;
  }
  if (segment >= FirstDataSegment && (segment - FirstDataSegment) % DataSegmentStep == 0) {
    size_t i = (segment - FirstDataSegment) / DataSegmentStep;
    if (i < dataBases_.size()) return const_cast<uint8_t*>(dataBases_[i]) + offset;
  }
  std::fprintf(stderr, "quarven: no emulated memory at %04X:%04X\n", segment, offset);
  std::abort();
}

bool Machine::PushKey(uint16_t key) {
  if ((int)keys_.size() >= KeyBufferSize) return false;
  keys_.push_back(key);
  return true;
}

// The queued code 0 ends a wait for a key in KeyboardInterrupt. The hook runs last, when queue and
// flag are already set.
void Machine::PressBreak() {
  keys_.clear();
  keys_.push_back(0x0000);
  bios_[0x71] |= 0x80;
  if (breakHook_) breakHook_();
}

void Machine::TakePendingBreak() {
  if (breakPending_.exchange(false)) PressBreak();
}

// Whether the clock has moved on or is made to, the result is the opposite of lastRetrace_, so a
// loop waiting for either state ends in two polls at most.
uint8_t Machine::ReadInputStatus() {
  bool retrace = clock_.InRetrace();
  if (lastRetrace_ == (int)retrace) {
    // Nothing changed since the last poll: wait for the next change instead
    // of spinning. The state returned is the one at that edge, even when the
    // real clock wakes a little late.
    if (frontend_) frontend_->Waiting(*this);
    clock_.AdvanceTo(clock_.NextEdge());
    retrace = !retrace;
  }
  lastRetrace_ = retrace;
  return retrace ? 0x09 : 0x00;
}

uint8_t Machine::ReadPort(uint16_t port) {
  TakePendingBreak();
  switch (port) {
    case 0x3DA:
      return ReadInputStatus();
    case 0x3C7:
      return dacState_;
    case 0x3C8:
      return dacWriteIndex_;
    case 0x3C9: {
      uint8_t value = dac_[dacReadIndex_][dacReadStep_];
      if (++dacReadStep_ == 3) {
        dacReadStep_ = 0;
        ++dacReadIndex_;
      }
      return value;
    }
    case 0x3D4:
      return crtcIndex_;
    case 0x3D5:
      return crtcIndex_ < CrtcRegisters ? crtc_[crtcIndex_] : 0xFF;
    default:
      return 0xFF;
  }
}

void Machine::WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C7:
      dacReadIndex_ = value;
      dacReadStep_ = 0;
      dacState_ = 0x03;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacWriteStep_ = 0;  // a half-written entry is dropped
      dacState_ = 0x00;
      break;
    case 0x3C9:
      // Bytes collect in dacPending_ and reach the entry with the third, so the palette holds no
      // half-written colour. Six bits count: FFh is kept as 3Fh.
      dacPending_[dacWriteStep_] = value & 0x3F;
      if (++dacWriteStep_ == 3) {
        std::memcpy(dac_[dacWriteIndex_], dacPending_, 3);
        dacWriteStep_ = 0;
        ++dacWriteIndex_;
        Changed();
      }
      break;
    case 0x3D4:
      crtcIndex_ = value;
      break;
    case 0x3D5:
      if (crtcIndex_ < CrtcRegisters) {
        crtc_[crtcIndex_] = value;
        Changed();
      }
      break;
    default:
      break;
  }
}

void Machine::VideoInterrupt(Registers& r) {
  uint8_t ah = (uint8_t)(r.ax >> 8), al = (uint8_t)r.ax;
  switch (ah) {
    case 0x00:
      SetMode(al);
      break;
    case 0x01:
      SetCursorRegisters(r.cx);
      break;
    case 0x02: {
      int page = (r.bx >> 8) & 7;
      bios_[0x50 + 2 * page] = (uint8_t)r.dx;             // column
      bios_[0x50 + 2 * page + 1] = (uint8_t)(r.dx >> 8);  // row
      // The cursor on screen moves only for the active page; the others just remember theirs. DX
      // 0A05h is row 10, column 5: cell 805, or 0325h.
      if (page == bios_[0x62]) {
        uint16_t at = (uint16_t)((r.dx >> 8) * 80 + (r.dx & 0xFF));
        crtc_[0x0E] = (uint8_t)(at >> 8);
        crtc_[0x0F] = (uint8_t)at;
        Changed();
      }
      break;
    }
    case 0x03: {
      int page = (r.bx >> 8) & 7;
      r.dx = (uint16_t)(bios_[0x50 + 2 * page] | bios_[0x50 + 2 * page + 1] << 8);
      r.cx = biosWord(0x60);
      break;
    }
    case 0x05:
      if (al == 0) {
        bios_[0x62] = 0;
        bios_[0x4E] = bios_[0x4F] = 0;
        crtc_[0x0C] = crtc_[0x0D] = 0;
        uint16_t at = (uint16_t)(bios_[0x51] * 80 + bios_[0x50]);
        crtc_[0x0E] = (uint8_t)(at >> 8);
        crtc_[0x0F] = (uint8_t)at;
        Changed();
      }
      break;
    case 0x0E:
      if (al == 7) {
        ++beeps_;
        if (frontend_) frontend_->Beep(*this);
      }
      break;
    case 0x0F:
      r.ax = (uint16_t)(80 << 8 | bios_[0x49]);
      r.bx = (uint16_t)(bios_[0x62] << 8 | (r.bx & 0xFF));
      break;
    case 0x11:
      if (al == 0x10 || al == 0x00) {
        const uint8_t* table = MemoryAt(r.es, r.bp, 1);
        LoadFont(table, r.cx, r.dx, r.bx & 0xFF, r.bx >> 8);
      }
      break;
    default:
      break;
  }
}

void Machine::KeyboardInterrupt(Registers& r) {
  uint8_t ah = (uint8_t)(r.ax >> 8);
  switch (ah) {
    case 0x00:
    case 0x10:
      // NeedKey may return without a key, so the queue is looked at again; a break taken here
      // queues code 0 and ends the loop.
      while (keys_.empty()) {
        if (!frontend_) {
          std::fprintf(stderr, "quarven: a key was asked for and nothing can give one\n");
          std::abort();
        }
        frontend_->NeedKey(*this);
        TakePendingBreak();
      }
      r.ax = keys_.front();
      keys_.pop_front();
      // Grey keys carry E0h as their character; the BIOS gives them as 00h.
      if ((r.ax & 0xFF) == 0xE0 && (r.ax >> 8) != 0) r.ax &= 0xFF00;
      break;
    case 0x01:
    case 0x11:
      // Looks at the next key without taking it. The frontend is polled only when the queue is
      // empty, and a break is taken before the test, so it shows up as key 0.
      if (keys_.empty() && frontend_) frontend_->PollKeys(*this);
      TakePendingBreak();
      if (keys_.empty()) {
        r.flags |= ZeroFlag;
      } else {
        r.flags &= (uint16_t)~ZeroFlag;
        r.ax = keys_.front();
      }
      break;
    case 0x05:
      r.ax = (uint16_t)((r.ax & 0xFF00) | (PushKey(r.cx) ? 0 : 1));
      break;
    default:
      break;
  }
}

void Machine::Interrupt(uint8_t vector, Registers& r) {
  TakePendingBreak();
  switch (vector) {
    case 0x10:
      VideoInterrupt(r);
      break;
    case 0x15:
      if ((r.ax >> 8) == 0x86) {
        // CX:DX is the wait in microseconds: 0001h and 86A0h make 100000, or 100 ms.
        uint64_t us = (uint64_t)r.cx << 16 | r.dx;
        // The wait starts now; taking the time first also shows the
        // frontend the frame count as it stands.
        uint64_t start = clock_.NowNs();
        if (frontend_) frontend_->Waiting(*this);
        clock_.AdvanceTo(start + us * 1000);
        r.flags &= (uint16_t)~CarryFlag;
      } else {
        r.flags |= CarryFlag;
        r.ax = (uint16_t)(0x86 << 8 | (r.ax & 0xFF));
      }
      break;
    case 0x16:
      KeyboardInterrupt(r);
      break;
    default:
      std::fprintf(stderr, "quarven: INT %02Xh is not emulated\n", vector);
      std::abort();
  }
}
