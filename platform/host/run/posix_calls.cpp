// The run time's calls into a POSIX system: reading and closing the file
// the program reads, standard output, and code addresses for the run-time
// error report.
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/host/run/host_system.h"
#include "platform/system.h"

uint16_t DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;  // access denied
    case EBADF:
      return 6;  // invalid handle
    case ENOMEM:
      return 8;  // not enough memory
    case EIO:
      return 161;  // critical error 0Bh, read fault
    default:
      return 162;  // critical error 0Ch, general failure
  }
}

uint16_t ReadOpenFile(int fd, uint8_t* buffer, uint16_t count, uint16_t* got) {
  for (;;) {
    ssize_t n = read(fd, buffer, count);
    if (n >= 0) {
      *got = (uint16_t)n;
      return 0;
    }
    if (errno != EINTR) return DosErrorFromErrno(errno);
    // A read the file system let a signal cut short: a stop ends the run now.
    TakeStopRequest();
  }
}

uint16_t RewindOpenFile(int fd) {
  return lseek(fd, 0, SEEK_SET) != 0 ? DosErrorFromErrno(errno) : 0;
}

bool SkipOpenFileHole(int fd) {
#ifdef SEEK_DATA
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  off_t data = lseek(fd, at, SEEK_DATA);
  if (data < 0 && errno == ENXIO) {
    off_t end = lseek(fd, 0, SEEK_END);  // a hole to the end, or the end itself
    return end > at;
  }
  if (data < 0) {
    lseek(fd, at, SEEK_SET);
    return false;
  }
  return data > at;
#else
  (void)fd;
  return false;
#endif
}

bool AtHoleToEnd(int fd) {
#ifdef SEEK_DATA
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  bool hole = lseek(fd, at, SEEK_DATA) < 0 && errno == ENXIO && lseek(fd, 0, SEEK_END) > at;
  lseek(fd, at, SEEK_SET);
  return hole;
#else
  (void)fd;
  return false;
#endif
}

uint16_t CloseOpenFile(int fd) { return close(fd) != 0 ? DosErrorFromErrno(errno) : 0; }

void WriteStandardOutput(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = write(1, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= (size_t)n;
  }
}

#ifdef __EMSCRIPTEN__
// WebAssembly code has no addresses: the compiler's return address would
// come from a JavaScript stack trace at every call. The location reported
// is 0000:0000.
extern "C" void* emscripten_return_address(int) { return nullptr; }

uint16_t SystemCodeOffset(const void*) { return 0; }
#else
extern "C" char __executable_start;

uint16_t SystemCodeOffset(const void* address) {
  return (uint16_t)((uintptr_t)address - (uintptr_t)&__executable_start);
}
#endif
