#include "platform/host/pc/stop_request.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/host/pc/clock.h"
#include "platform/host/pc/machine.h"

namespace {

volatile sig_atomic_t requested = 0;

// The self-pipe the request writes to, so that a sleep in ppoll wakes even
// when the signal came just before it began.
struct WakePipe {
  int read = -1, write = -1;
  WakePipe() {
#ifndef __EMSCRIPTEN__  // a page has no signals to wake for
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
#endif
  }
};

WakePipe& Pipe() {
  static WakePipe pipe;
  return pipe;
}

constexpr uint64_t NsPerSecond = 1000000000u;

}  // namespace

void RequestStop() {
  int saved = errno;
  requested = 1;
  char byte = 1;
  if (Pipe().write >= 0) (void)!write(Pipe().write, &byte, 1);
  errno = saved;
}

bool StopRequested() { return requested != 0; }

void ClearStopRequest() {
  requested = 0;
  char drain[64];
  if (Pipe().read >= 0) {
    while (read(Pipe().read, drain, sizeof drain) > 0) {
    }
  }
}

void PrepareStopRequests() { Pipe(); }

int StopWakeFd() { return Pipe().read; }

bool SleepUntil(uint64_t deadlineNs) {
  for (;;) {
    if (requested) return false;
    uint64_t nowNs = MonotonicNs();
    if (nowNs >= deadlineNs) return true;
    uint64_t left = deadlineNs - nowNs;
    timespec wait = {(time_t)(left / NsPerSecond), (long)(left % NsPerSecond)};
#ifdef __EMSCRIPTEN__
    nanosleep(&wait, nullptr);
#else
    pollfd fd = {Pipe().read, POLLIN, 0};
    // Readable once a stop is requested; a signal also cuts the wait short.
    ppoll(&fd, fd.fd >= 0 ? 1 : 0, &wait, nullptr);
#endif
  }
}

void TakeStopRequest() {
  if (requested && HasCurrentMachine()) CurrentMachine().TakeStop();
}
