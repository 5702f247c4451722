#include "platform/host/frontends/terminal/terminal_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/host/pc/stop_request.h"

namespace {

// State the signal handlers reach; set before they are installed.
int ttyFd = -1;
termios found;
termios raw;
int wakeRead = -1, wakeWrite = -1;
void (*breakAction)() = nullptr;
const char* volatile emergencyExtra = nullptr;
volatile sig_atomic_t breakSignals = 0;
volatile sig_atomic_t resized = 0;

constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal that ends the process by default: crashes and the like.
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                                SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,
                                SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM};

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

void Wake() {
  int saved = errno;
  char byte = 1;
  (void)!write(wakeWrite, &byte, 1);
  errno = saved;
}

void EmergencyRestore() {
  int flags = fcntl(ttyFd, F_GETFL);
  if (flags >= 0) fcntl(ttyFd, F_SETFL, flags | O_NONBLOCK);
  WriteOverUnread(ttyFd, TerminalTty::EmergencyReset, sizeof TerminalTty::EmergencyReset - 1);
  if (emergencyExtra) WriteOverUnread(ttyFd, emergencyExtra, std::strlen(emergencyExtra));
  tcsetattr(ttyFd, TCSANOW, &found);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// Takes the signal's default action (dying, or stopping) as if it had not been caught.
void RaiseUncaught(int signal) {
  Install(signal, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void OnFatal(int signal) {
  EmergencyRestore();
  RaiseUncaught(signal);
}

void OnBreakSignal(int signal) {
  breakSignals = breakSignals + 1;
  if (breakSignals > 1) {
    EmergencyRestore();
    RaiseUncaught(signal);
    return;
  }
  if (breakAction) breakAction();
  Wake();
}

void OnResize(int) {
  resized = 1;
  Wake();
}

void OnContinue(int) {
  int saved = errno;
  tcsetattr(ttyFd, TCSANOW, &raw);
  errno = saved;
  resized = 1;
  Wake();
}

// A stop request: the terminal goes back to its mode while we are stopped.
void OnStop(int) {
  int saved = errno;
  EmergencyRestore();
  RaiseUncaught(SIGTSTP);
  // Continued.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  Install(SIGTSTP, OnStop, 0);
  tcsetattr(ttyFd, TCSANOW, &raw);
  resized = 1;
  Wake();
  errno = saved;
}

// The other signals the running display catches: a resize redraws, a stop
// hands the terminal back until continued, and a closed standard output must
// fail the report's write, not end us unrestored.
struct Caught {
  int signal;
  void (*handler)(int);
};
const Caught OtherSignals[] = {
    {SIGWINCH, OnResize}, {SIGCONT, OnContinue}, {SIGTSTP, OnStop}, {SIGPIPE, SIG_IGN}};

}  // namespace

bool TerminalTty::Open(std::string& problem) {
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

void TerminalTty::Start(void (*onBreak)()) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = pipeFds[0];
    wakeWrite = pipeFds[1];
  }
  ttyFd = fd_;
  breakAction = onBreak;
  breakSignals = 0;
  raw = found;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  for (int s : FatalSignals) Install(s, OnFatal, SA_RESETHAND);
  for (int s : BreakSignals) Install(s, OnBreakSignal, 0);
  for (const Caught& c : OtherSignals) Install(c.signal, c.handler, 0);
  tcsetattr(fd_, TCSANOW, &raw);
  started_ = true;
}

void TerminalTty::Restore() {
  if (!started_) return;
  started_ = false;
  for (int s : FatalSignals) Install(s, SIG_DFL, 0);
  for (int s : BreakSignals) Install(s, SIG_DFL, 0);
  for (const Caught& c : OtherSignals) Install(c.signal, SIG_DFL, 0);
  tcsetattr(fd_, TCSANOW, &found);
  breakAction = nullptr;
  emergencyExtra = nullptr;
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

bool TerminalTty::WriteEnding(const std::string& bytes, const std::string& reset) {
  if (Write(bytes)) return true;
  SetBlocking(false);
  return WriteOverUnread(fd_, reset.data(), reset.size());
}

TerminalTty::Event TerminalTty::Read(std::string& bytes, int timeoutMs, bool orWritable) {
  pollfd fds[2] = {{fd_, (short)(POLLIN | (orWritable ? POLLOUT : 0)), 0}, {wakeRead, POLLIN, 0}};
  int ready = poll(fds, wakeRead >= 0 ? 2 : 1, timeoutMs);
  if (ready < 0) return errno == EINTR ? Event::Signal : Event::Closed;
  if (ready == 0) return Event::Timeout;
  if (wakeRead >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(wakeRead, drain, sizeof drain) > 0) {
    }
    return Event::Signal;
  }
  if (fds[0].revents & POLLIN) {
    char buffer[256];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, (size_t)n);
      return Event::Input;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Event::Signal;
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

void TerminalTty::AlsoResetInEmergency(const char* bytes) { emergencyExtra = bytes; }

bool TerminalTty::PixelSize(int& width, int& height) const {
  winsize size;
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_ypixel == 0) {
    return false;
  }
  width = size.ws_xpixel;
  height = size.ws_ypixel;
  return true;
}

bool TerminalTty::TakeResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool TerminalTty::IsSameTerminal(int fd) const {
  struct stat a, b;
  if (!isatty(fd) || fstat(fd, &a) != 0 || fstat(fd_, &b) != 0) return false;
  return a.st_rdev == b.st_rdev;
}

void AppendPlainText(const std::string& text, std::string& out) {
  for (char c : text) {
    if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') out.push_back(c);
  }
}
