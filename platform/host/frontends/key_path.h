// The one way keys reach the program from any display: keys are queued here
// and go into the BIOS's 15-key buffer as it has room, so that a burst (a
// paste, a held key, a wheel) loses none. A display also asks here for a
// break or for the end of the run.
#pragma once
#include <cstdint>
#include <deque>

class Machine;

class KeyPath {
 public:
  explicit KeyPath(Machine& machine) : machine_(machine) {}

  // A key (character code low, scan code high), after those waiting; true
  // when any key went into the buffer now.
  bool Type(uint16_t key);
  // Ctrl+Break: the buffer and the keys waiting here emptied, then the
  // keyboard's break (machine.PressBreak).
  void Break();
  // A key, or with isBreak Ctrl+Break: what a display's key event maps to.
  void Press(uint16_t key, bool isBreak) {
    if (isBreak) {
      Break();
    } else {
      Type(key);
    }
  }
  // The display is gone (the terminal closed): the run ends at once, as a
  // signal ends it.
  void Lost();
  // The run is to end with code once the display returns (a page that
  // starts another run, a script out of keys); or, with procedure, to go on
  // in it in place of the program, which must end the run itself.
  void EndRun(int code) {
    endCode_ = code;
    ending_ = true;
  }
  void EndWith(void (*procedure)()) {
    then_ = procedure;
    ending_ = true;
  }
  bool ending() const { return ending_; }

  // Keys wait beyond the buffer: the display need not be read until they are in.
  bool waiting() const { return !keys_.empty(); }
  // Moves waiting keys into the buffer as far as it has room; true when any went.
  bool Feed();
  // Keys put into the buffer this run.
  int given() const { return given_; }

  // For the machine's side (display_link.cpp): the end asked for, taken
  // once.
  struct Ending {
    int code;
    void (*then)();
  };
  Ending TakeEnding() {
    ending_ = false;
    Ending ending = {endCode_, then_};
    then_ = nullptr;
    return ending;
  }

 private:
  Machine& machine_;
  std::deque<uint16_t> keys_;
  int given_ = 0;
  bool ending_ = false;
  int endCode_ = 0;
  void (*then_)() = nullptr;
};
