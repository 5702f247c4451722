// Turns the bytes a terminal sends for keystrokes into the PC keyboard's
// key codes (character code low, scan code high), as the keyboard BIOS
// would queue them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/keys/pc_keys.h"

// The terminal's answer to CSI 6n: where its cursor stands, 1-based.
struct CursorReport {
  int row = 0, column = 0;
};

class KeyDecoder {
 public:
  // How long a lone Esc byte waits for the rest of a key's sequence.
  static constexpr int EscapeWaitMs = 50;

  // Takes one byte from the terminal; the keys it completes go to keys.
  void Feed(uint8_t byte, std::vector<uint16_t>& keys);
  // The longest key sequence taken, Esc included; a longer one is dropped
  // whole, up to its final byte.
  static constexpr size_t MaxSequence = 16;
  // The largest number a sequence's parameter may hold; a larger one makes
  // the sequence malformed, and it is dropped.
  static constexpr int MaxParameter = 9999;

  // Bytes are held that could still begin a longer sequence, or the rest of
  // an overlong one is being passed over.
  bool pending() const { return !held_.empty() || dropping_; }
  // No more bytes came in time: what is held stands for itself (a lone Esc
  // is the Esc key).
  void Expire(std::vector<uint16_t>& keys);
  // The cursor reports that came since the last call, oldest first, at
  // most MostReports of them. A report is CSI row ; column R with a row
  // other than 1 (CSI 1 ; m R is F3 with modifiers m); it is never a key,
  // nor is one malformed, cut short or too long.
  static constexpr size_t MostReports = 8;
  std::vector<CursorReport> TakeReports();

 private:
  void Plain(uint8_t byte, std::vector<uint16_t>& keys);
  void Utf8(uint8_t byte, std::vector<uint16_t>& keys);
  bool Finish(std::vector<uint16_t>& keys);  // true when held_ is a whole sequence
  bool HoldsReport() const;                  // held_ is the start of a cursor report

  std::string held_;       // an escape sequence in progress, from its Esc
  bool dropping_ = false;  // passing over the rest of an overlong sequence
  std::string utf8_;       // a UTF-8 character in progress
  int utf8Need_ = 0;
  std::vector<CursorReport> reports_;
};
