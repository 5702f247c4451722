#include "platform/host/frontends/terminal/terminal_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/host/frontends/terminal/tty_emergency.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"

namespace {

// State the signal handlers reach; set before they are installed.
int ttyFd = -1;
termios found;
termios raw;

// How long the last writes of a run that is ending may wait for a terminal
// that takes nothing more (stopped, or its reader gone): the run's end must
// not hang on it.
constexpr int EndingWriteMs = 40;

// Writes to fd, which is non-blocking, waiting for it at most EndingWriteMs
// in all; false when not all went out. Async-signal-safe.
bool WriteWithin(int fd, const char* bytes, size_t count) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= (size_t)n;
      continue;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited >= EndingWriteMs) return false;
    pollfd out = {fd, POLLOUT, 0};
    poll(&out, 1, (int)(EndingWriteMs - waited));
  }
  return true;
}

// Writes as WriteWithin does; where the terminal takes nothing more, drops
// what it has not read yet (the rest of a picture, say) and tries once
// more, so that the bytes (a reset) still reach it. Async-signal-safe.
bool WriteOverUnread(int fd, const char* bytes, size_t count) {
  if (WriteWithin(fd, bytes, count)) return true;
  tcflush(fd, TCOFLUSH);
  return WriteWithin(fd, bytes, count);
}

// The terminal as it was found, from a signal handler.
void HandBack() {
  int saved = errno;
  int flags = fcntl(ttyFd, F_GETFL);
  if (flags >= 0) fcntl(ttyFd, F_SETFL, flags | O_NONBLOCK);
  WriteOverUnread(ttyFd, TerminalTty::EmergencyReset, sizeof TerminalTty::EmergencyReset - 1);
  if (tty_emergency::extra)
    WriteOverUnread(ttyFd, tty_emergency::extra, std::strlen(tty_emergency::extra));
  if (tty_emergency::screenLeave)
    WriteOverUnread(ttyFd, tty_emergency::screenLeave, std::strlen(tty_emergency::screenLeave));
  tcsetattr(ttyFd, TCSANOW, &found);
  errno = saved;
}

// Raw mode and the run's screen again, after a continue.
void TakeAgain() {
  int saved = errno;
  tcsetattr(ttyFd, TCSANOW, &raw);
  if (tty_emergency::screenEnter)
    WriteWithin(ttyFd, tty_emergency::screenEnter, std::strlen(tty_emergency::screenEnter));
  errno = saved;
}

// Raw, but the terminal's suspend key (Ctrl+Z) still stops the run, as in
// any full-screen program: the viewer ignores that key, and the stop hands
// the terminal back until fg. Ctrl+C and Ctrl+Backslash stay keys. The queues are
// not flushed, so that no sequence is cut in half. A suspend key that is one
// of the viewer's own keys (Ctrl+A to Ctrl+F, Esc) stays that key.
void KeepSuspendKey(termios& mode) {
  cc_t suspend = found.c_cc[VSUSP];
  if (suspend == _POSIX_VDISABLE || (suspend >= 0x01 && suspend <= 0x06) || suspend == 0x1B) return;
  mode.c_lflag |= ISIG | NOFLSH;
  mode.c_cc[VINTR] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  mode.c_cc[VSUSP] = suspend;
}

}  // namespace

bool TerminalTty::Open(std::string& problem) {
  if (fd_ >= 0) return true;
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    problem = std::string("there is no terminal to show the viewer on (/dev/tty: ") +
              std::strerror(errno) + "); run quarven in a terminal";
    return false;
  }
  if (tcgetattr(fd_, &found) != 0) {
    problem = std::string("/dev/tty is no terminal (") + std::strerror(errno) +
              "); run quarven in a terminal";
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

void TerminalTty::TakeMode() {
  ttyFd = fd_;
  raw = found;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  KeepSuspendKey(raw);
  CatchTerminalSignals({HandBack, TakeAgain});
  tcsetattr(fd_, TCSANOW, &raw);
}

void TerminalTty::GiveModeBack(const char* leave) {
  if (leave) {
    SetBlocking(false);
    WriteWithin(fd_, leave, std::strlen(leave));
  }
  tcsetattr(fd_, TCSANOW, &found);
}

void TerminalTty::SetBlocking(bool blocking) {
  if (nonBlocking_ == !blocking) return;
  int flags = fcntl(fd_, F_GETFL);
  if (flags < 0) return;
  fcntl(fd_, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
  nonBlocking_ = !blocking;
}

long TerminalTty::WriteSome(const char* bytes, size_t count) {
  SetBlocking(false);
  for (;;) {
    ssize_t n = write(fd_, bytes, count);
    if (n >= 0) return n == 0 && count > 0 ? -1 : (long)n;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

bool TerminalTty::Write(const std::string& bytes) {
  SetBlocking(true);
  const char* p = bytes.data();
  size_t count = bytes.size();
  while (count > 0) {
    if (StopRequested()) {
      // The run is ending on a signal: a write that blocks is cut short by
      // it, and what is left waits only a moment for the terminal.
      SetBlocking(false);
      return WriteWithin(fd_, p, count);
    }
    ssize_t n = write(fd_, p, count);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    count -= (size_t)n;
  }
  return true;
}

bool TerminalTty::WriteEnding(const std::string& bytes, const std::string& report) {
  if (Write(bytes + report)) return true;
  // The wait is over: what the terminal has not read goes at once.
  SetBlocking(false);
  tcflush(fd_, TCOFLUSH);
  if (!WriteWithin(fd_, EmergencyReset, sizeof EmergencyReset - 1)) return false;
  if (tty_emergency::extra &&
      !WriteWithin(fd_, tty_emergency::extra, std::strlen(tty_emergency::extra)))
    return false;
  return WriteWithin(fd_, report.data(), report.size());
}

TerminalTty::Event TerminalTty::Read(std::string& bytes, int timeoutMs, bool orWritable) {
  int wake = WakeFd();
  pollfd fds[2] = {{fd_, (short)(POLLIN | (orWritable ? POLLOUT : 0)), 0}, {wake, POLLIN, 0}};
  int ready = poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? Event::Signal : Event::Closed;
  if (ready == 0) return Event::Timeout;
  if (wake >= 0 && (fds[1].revents & POLLIN)) {
    DrainWakes();
    return Event::Signal;
  }
  if (fds[0].revents & POLLIN) {
    char buffer[256];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, (size_t)n);
      return Event::Input;
    }
    if (n < 0 && errno == EINTR) return Event::Signal;
    // Readable, yet nothing to read after all: as if the wait had timed out.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Event::Timeout;
    return Event::Closed;
  }
  if (fds[0].revents & POLLOUT) return Event::Writable;
  return Event::Closed;  // hung up or in error
}

bool TerminalTty::Size(int& columns, int& rows) const {
  winsize size;
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool TerminalTty::PixelSize(int& width, int& height) const {
  winsize size;
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_ypixel == 0) {
    return false;
  }
  width = size.ws_xpixel;
  height = size.ws_ypixel;
  return true;
}

bool TerminalTty::TakeResize() { return ::TakeResize(); }

bool TerminalTty::IsSameTerminal(int fd) const {
  // /dev/tty is a device of its own, whatever terminal it leads to; a
  // terminal that is the controlling one has our session.
  return fd_ >= 0 && isatty(fd) && tcgetsid(fd) == getsid(0);
}
