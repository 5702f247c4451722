#include "platform/host/pc/clock.h"

#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/host/stop/stop_request.h"

uint64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

// Frame periods in picoseconds' precision: 10^12 ns per FrameRateMilli frames.
static constexpr uint64_t NsPer1000s = 1000000000000u;

Clock::Clock(bool real) : real_(real), originNs_(real ? MonotonicNs() : 0) {}

uint64_t Clock::FrameStart(uint64_t frame) {
  return (uint64_t)((unsigned __int128)frame * NsPer1000s / FrameRateMilli);
}

void Clock::Sync() {
  if (!real_) return;
  uint64_t elapsed = MonotonicNs() - originNs_;
  if (elapsed > now_) now_ = elapsed;
}

uint64_t Clock::NowNs() {
  Sync();
  return now_;
}

void Clock::AdvanceTo(uint64_t ns) {
  if (ns > now_) now_ = ns;
  if (!real_) return;
  uint64_t target = originNs_ + ns;
#ifdef __EMSCRIPTEN__
  // In a browser the wait goes back to the page's event loop; the last
  // fraction of a millisecond the timers cannot give is waited here.
  for (uint64_t at = MonotonicNs(); at < target; at = MonotonicNs()) {
    uint64_t wholeMs = (target - at) / 1000000u;
    if (wholeMs > 0) emscripten_sleep((unsigned)wholeMs);
  }
#else
  // A stop request cuts the sleep short: the machine takes it next.
  SleepUntil(target);
#endif
}

uint64_t Clock::FramesBegun() const {
  uint64_t k = (uint64_t)((unsigned __int128)now_ * FrameRateMilli / NsPer1000s);
  while (FrameStart(k + 1) <= now_) ++k;
  while (k > 0 && FrameStart(k) > now_) --k;
  return k;
}

bool Clock::InRetrace() {
  Sync();
  uint64_t k = FramesBegun();
  return k >= 1 && now_ < FrameStart(k) + RetraceNs;
}

uint64_t Clock::NextEdge() {
  Sync();
  uint64_t k = FramesBegun();
  if (k >= 1 && now_ < FrameStart(k) + RetraceNs) return FrameStart(k) + RetraceNs;
  return FrameStart(k + 1);
}
