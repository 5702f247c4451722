// run/stream_input.h on Windows: standard input (a pipe, or a file given
// with <) read whole before the run, a stop ending the wait. Windows has no
// FIFOs in its file system, so none is opened by name.
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/windows/windows_calls.h"

namespace {

constexpr DWORD ChunkBytes = 64 * 1024;

}  // namespace

int OpenFifo(const char*) {
  errno = ENOENT;
  return -1;
}

StreamRead ReadStream(int fd, HostRun& run) {
  run.fromMemory = true;
  run.memoryFile.clear();
  run.memoryReadError = 0;
  run.memoryCut = false;
  std::string& bytes = run.memoryFile;
  HANDLE stream = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  for (;;) {
    if (StopRequested()) return StreamRead::Stopped;
    if (bytes.size() >= MaxStreamBytes) {
      run.memoryCut = true;
      return StreamRead::Cut;
    }
    size_t before = bytes.size();
    DWORD room =
        MaxStreamBytes - before < ChunkBytes ? (DWORD)(MaxStreamBytes - before) : ChunkBytes;
    bytes.resize(before + room);
    DWORD got = 0;
    BOOL read = ReadFile(stream, &bytes[before], room, &got, nullptr);
    bytes.resize(before + got);
    if (read && got > 0) continue;
    if (read || GetLastError() == ERROR_BROKEN_PIPE) return StreamRead::Whole;  // the end
    run.memoryReadError = DosErrorFromWindows(GetLastError());
    return StreamRead::Whole;
  }
}
