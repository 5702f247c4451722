// The VGA's DAC: 256 colour entries of 6-bit red, green and blue behind
// three ports.
//
// 3C7h write  DacReadIndex   the entry the next data reads give; the
//                            component count starts again at red
// 3C7h read   DAC state      00h after an index was written to 3C8h,
//                            03h after one was written to 3C7h
// 3C8h write  DacWriteIndex  the entry the next data writes set; an entry
//                            written only in part is dropped
// 3C8h read                  the write index
// 3C9h write  DacData        red, green, blue in turn, bits 0-5 (6-7 are
//                            ignored); after blue the entry is stored and
//                            the write index moves to the next entry
// 3C9h read   DacData        red, green, blue of the read index in turn;
//                            after blue the read index moves on
// Indexes wrap from 255 to 0.
#pragma once
#include <cstdint>

constexpr int DacEntries = 256;

class VgaDac {
 public:
  void WriteDacReadIndex(uint8_t value);
  uint8_t ReadDacState() const { return state_; }
  void WriteDacWriteIndex(uint8_t value);
  uint8_t ReadDacWriteIndex() const { return writeIndex_; }
  // True when the write completed an entry.
  bool WriteDacData(uint8_t value);
  uint8_t ReadDacData();

  // Entry i's red, green, blue at 3i, 3i+1, 3i+2.
  const uint8_t* entries() const { return &entries_[0][0]; }

 private:
  uint8_t entries_[DacEntries][3] = {};
  uint8_t writeIndex_ = 0, readIndex_ = 0, writeStep_ = 0, readStep_ = 0;
  uint8_t pending_[3] = {};
  uint8_t state_ = 0;
};
