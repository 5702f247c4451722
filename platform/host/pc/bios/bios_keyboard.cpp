// The keyboard BIOS, INT 16h, over the PC's 15-key buffer, Ctrl+Break as
// the keyboard's interrupt handler gives it, and the stop request that ends
// the run as a Ctrl+C noticed by DOS does.
#include <cstdio>
#include <cstdlib>

#include "platform/hardware.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/not_emulated.h"
#include "platform/host/pc/stop_request.h"
#include "platform/video_bios.h"

bool Machine::PushKey(uint16_t key) {
  if ((int)keys_.size() >= KeyBufferSize) return false;
  keys_.push_back(key);
  return true;
}

void Machine::PressBreak() {
  keys_.clear();
  keys_.push_back(0x0000);
  bios_[BiosBreakFlag] |= BiosBreakBit;
  if (breakHook_) breakHook_();
}

void Machine::TakePendingBreak() {
  if (breakPending_.exchange(false)) PressBreak();
}

void Machine::TakeStop() {
  if (!StopRequested() || !stop_ || stopping_) return;
  stopping_ = true;  // the echo below calls nothing that takes it again
  EchoCaretC();
  stop_();
}

// AH=00h/10h wait for and take a key, 01h/11h look at the next one, 05h store one.
void Machine::KeyboardInterrupt(Registers& r) {
  uint8_t ah = (uint8_t)(r.ax >> 8);
  switch (ah) {
    case 0x00:
    case 0x10:
      while (keys_.empty()) {
        if (!frontend_) {
          std::fprintf(stderr, "quarven: a key was asked for and nothing can give one\n");
          std::abort();
        }
        frontend_->NeedKey(*this);
        TakeStop();
        TakePendingBreak();
      }
      r.ax = keys_.front();
      keys_.pop_front();
      // Grey keys carry E0h as their character; the BIOS gives them as 00h.
      if ((r.ax & 0xFF) == 0xE0 && (r.ax >> 8) != 0) r.ax &= 0xFF00;
      break;
    case 0x01:
    case 0x11:
      if (keys_.empty() && frontend_) frontend_->PollKeys(*this);
      TakeStop();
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
      NotEmulated("INT 16h function", ah);
  }
}
