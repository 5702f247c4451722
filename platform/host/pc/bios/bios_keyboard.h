// The keyboard BIOS, INT 16h, over the PC's 15-key buffer, and Ctrl+Break
// as the keyboard's interrupt handler gives it.
#pragma once
#include <cstdint>
#include <deque>

class Machine;
struct Registers;

constexpr int KeyBufferSize = 15;

class BiosKeyboard {
 public:
  explicit BiosKeyboard(Machine& machine) : machine_(machine) {}

  void Clear() { keys_.clear(); }
  // A queued key is its character code low, scan code high. False when the
  // buffer is full.
  bool Push(uint16_t key);
  // The buffer emptied, 0000h stored, the BIOS flag set and the hook of INT
  // 1Bh called.
  void PressBreak();
  void SetBreakHook(void (*hook)()) { breakHook_ = hook; }
  int waiting() const { return (int)keys_.size(); }

  int room() const { return KeyBufferSize - waiting(); }

  // What a call needs before it can be served.
  enum class Need {
    Nothing,  // served
    Key,      // a key: the buffer is empty (00h, 10h)
    Poll,     // a look at the display's input: the buffer is empty (01h, 11h)
  };
  // Serves the call, or, changing no register, says what it needs; polled:
  // the display's input was looked at for this call already.
  Need Interrupt(Registers& r, bool polled);

 private:
  void DropExtendedKeys();

  Machine& machine_;
  std::deque<uint16_t> keys_;
  void (*breakHook_)() = nullptr;
};
