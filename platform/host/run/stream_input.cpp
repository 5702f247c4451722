#include "platform/host/run/stream_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/stop/stop_request.h"

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

}  // namespace

int OpenFifo(const char* path) {
  // Non-blocking, so that the open does not wait for a writer; the reads
  // wait in poll instead, which a stop request wakes.
  return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

StreamRead ReadStream(int fd, HostRun& run) {
  run.fromMemory = true;
  run.memoryFile.clear();
  run.memoryReadError = 0;
  run.memoryCut = false;
  std::string& bytes = run.memoryFile;
  for (;;) {
    if (StopRequested()) return StreamRead::Stopped;
    if (bytes.size() >= MaxStreamBytes) {
      run.memoryCut = true;
      return StreamRead::Cut;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      run.memoryReadError = DosErrorFromErrno(errno);
      return StreamRead::Whole;
    }
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
      // A stop is taken at the loop's top; a wake for anything else is let go.
      if (!StopRequested()) DrainWakes();
      continue;
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
    size_t before = bytes.size();
    size_t room = MaxStreamBytes - before < ChunkBytes ? MaxStreamBytes - before : ChunkBytes;
    bytes.resize(before + room);
    ssize_t n = read(fd, &bytes[before], room);
    bytes.resize(before + (n > 0 ? (size_t)n : 0));
    if (n > 0) continue;
    if (n == 0) {
      // A FIFO opened before any writer reads as ended until one comes;
      // poll tells a real end by POLLHUP (or readable data) first.
      if (fds[0].revents & (POLLHUP | POLLIN)) return StreamRead::Whole;
      continue;
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    run.memoryReadError = DosErrorFromErrno(errno);
    return StreamRead::Whole;
  }
}
