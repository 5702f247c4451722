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

  void Interrupt(Registers& r);

 private:
  void DropExtendedKeys();

  Machine& machine_;
  std::deque<uint16_t> keys_;
  void (*breakHook_)() = nullptr;
};
