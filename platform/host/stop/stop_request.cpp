#include "platform/host/stop/stop_request.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace stop_detail {
volatile sig_atomic_t requested = 0;
}

namespace {

constexpr uint64_t NsPerSecond = 1000000000u;

// Set up once; read by handlers afterwards.
int wakeRead = -1, wakeWrite = -1;

uint64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * NsPerSecond + (uint64_t)ts.tv_nsec;
}

}  // namespace

void PrepareStopRequests() {
#ifndef __EMSCRIPTEN__  // a page has no signals to wake for
  if (wakeRead >= 0) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  // Above standard error: with a standard stream closed, the pipe would
  // take its number and stand in for it.
  for (int& fd : fds) {
    if (fd > STDERR_FILENO) continue;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = moved;
  }
  wakeRead = fds[0];
  wakeWrite = fds[1];
#endif
}

void WakeWaits() {
  int saved = errno;
  char byte = 1;
  if (wakeWrite >= 0) (void)!write(wakeWrite, &byte, 1);
  errno = saved;
}

void RequestStop() {
  stop_detail::requested = 1;
  WakeWaits();
}

int WakeFd() { return wakeRead; }

void DrainWakes() {
  char drain[64];
  if (wakeRead < 0) return;
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
}

void ClearStopRequest() {
  stop_detail::requested = 0;
  DrainWakes();
}

bool SleepUntil(uint64_t deadlineNs) {
  for (;;) {
    if (StopRequested()) return false;
    uint64_t nowNs = NowNs();
    if (nowNs >= deadlineNs) return true;
    uint64_t left = deadlineNs - nowNs;
    timespec wait = {(time_t)(left / NsPerSecond), (long)(left % NsPerSecond)};
#ifdef __EMSCRIPTEN__
    nanosleep(&wait, nullptr);
#else
    pollfd fd = {wakeRead, POLLIN, 0};
    // Readable once a stop is requested; a signal also cuts the wait short.
    // A wake for anything else (a resize) is read here, its flag kept for
    // the display.
    if (ppoll(&fd, fd.fd >= 0 ? 1 : 0, &wait, nullptr) > 0 && !StopRequested()) DrainWakes();
#endif
  }
}
