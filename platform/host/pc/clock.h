// Time of the emulated PC. The display runs at the mode-3 rate, 70.087
// frames a second; frame k's vertical retrace begins at k frame periods and
// lasts two scan lines. On the virtual clock every wait advances time at
// once; on the real clock a wait sleeps until the moment it waits for.
#pragma once
#include <cstdint>

constexpr uint64_t FrameRateMilli = 70087;  // frames per 1000 s
constexpr double FramesPerSecond = FrameRateMilli / 1000.0;
constexpr uint64_t RetraceNs = 63554;  // 2 lines of 31.777 us

// The host's monotonic clock, in nanoseconds from an arbitrary origin.
uint64_t MonotonicNs();

class Clock {
 public:
  explicit Clock(bool real);

  uint64_t NowNs();              // real clock: never behind real time
  void AdvanceTo(uint64_t ns);   // real clock: sleeps until then
  uint64_t FramesBegun() const;  // retrace starts at or before now
  bool InRetrace();
  uint64_t NextEdge();  // the next retrace start or end after now
  uint64_t ns() const { return now_; }

  static uint64_t FrameStart(uint64_t frame);

 private:
  void Sync();
  bool real_;
  uint64_t now_ = 0;
  uint64_t originNs_ = 0;
};
