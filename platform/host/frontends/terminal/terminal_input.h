// The terminal's bytes as keys of the PC keyboard, for any display on a
// tty: decoded, held while they may begin a longer sequence, then given to
// the key path; and the bell, rung at most so often.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_keys.h"
#include "platform/host/keys/key_path.h"
#include "platform/host/pc/clock.h"

constexpr uint64_t NsPerMs = 1000000;

class TerminalInput {
 public:
  // Decodes bytes; true when keys went into the buffer.
  bool Take(const std::string& bytes, KeyPath& keys);
  // How long bytes held may still wait for the rest of their sequence:
  // -1 when none are held, 0 when the wait is over.
  int HeldWaitMs() const;
  // Once the wait is over, what is held stands for itself (a lone Esc is
  // the Esc key); true when keys went into the buffer.
  bool ExpireHeld(KeyPath& keys);
  // The terminal's cursor reports among the bytes taken (never keys).
  std::vector<CursorReport> TakeReports() { return decoder_.TakeReports(); }

 private:
  bool Give(KeyPath& keys);

  KeyDecoder decoder_;
  std::vector<uint16_t> decoded_;
  uint64_t heldSinceNs_ = 0;
};

// Beeps closer together than this sound as one.
class BellSpacing {
 public:
  static constexpr int SpacingMs = 250;
  // Whether a beep asked for now is to sound.
  bool Due();

 private:
  uint64_t lastNs_ = 0;
  bool rung_ = false;
};
