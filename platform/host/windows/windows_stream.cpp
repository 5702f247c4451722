// run/stream_input.h on Windows: standard input (a pipe, or a file given
// with <) read whole before the run, a stop ending the wait at once, a
// blocked read too. Windows has no FIFOs in its file system, so none is
// opened by name.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/windows/windows_calls.h"
#include "platform/host/windows/windows_stop.h"

namespace {

constexpr DWORD ChunkBytes = 64 * 1024;
// How long a stop waits for the reading thread to see its read cancelled;
// past that the thread is left blocked (the run ends), holding its own
// bytes only.
constexpr DWORD CancelWaitMs = 200;

// What the reading thread and the waiting one share; the last of the two to
// let go frees it.
struct Reading {
  HANDLE stream;
  std::string bytes;
  DWORD error = 0;
  volatile LONG holders = 2;
};

void LetGo(Reading* reading) {
  if (InterlockedDecrement(&reading->holders) == 0) delete reading;
}

// The stream to its end, the error that ended it, or the limit.
DWORD WINAPI ReadWhole(void* argument) {
  Reading& reading = *static_cast<Reading*>(argument);
  std::string& bytes = reading.bytes;
  while (bytes.size() < MaxStreamBytes) {
    size_t before = bytes.size();
    DWORD room =
        MaxStreamBytes - before < ChunkBytes ? (DWORD)(MaxStreamBytes - before) : ChunkBytes;
    bytes.resize(before + room);
    DWORD got = 0;
    BOOL read = ReadFile(reading.stream, &bytes[before], room, &got, nullptr);
    bytes.resize(before + got);
    if (read && got > 0) continue;
    if (!read && GetLastError() != ERROR_BROKEN_PIPE) reading.error = GetLastError();
    break;
  }
  LetGo(&reading);
  return 0;
}

}  // namespace

int OpenFifo(const char*) {
  errno = ENOENT;
  return -1;
}

// A pipe's ReadFile blocks until the writer writes or closes, and an
// anonymous pipe has no overlapped reads: the reading is a thread's, and this
// one waits for it or for a stop, which cancels the read.
StreamRead ReadStream(int fd, HostRun& run) {
  run.fromMemory = true;
  run.memoryFile.clear();
  run.memoryReadError = 0;
  run.memoryCut = false;
  if (StopRequested()) return StreamRead::Stopped;
  Reading* reading = new Reading;
  reading->stream = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  HANDLE thread = CreateThread(nullptr, 0, ReadWhole, reading, 0, nullptr);
  // Without a thread to spare the read is this one's, which a stop cannot
  // end.
  if (!thread) ReadWhole(reading);
  while (thread) {
    HANDLE waits[] = {thread, WakeEvent()};
    DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_FAILED) {
      WaitForSingleObject(thread, INFINITE);
      break;
    }
    if (!StopRequested()) {
      DrainWakes();  // a wake for something else
      continue;
    }
    // The read may not have begun when the first cancel comes: again until
    // the thread has ended or the wait is over.
    for (DWORD waited = 0; waited < CancelWaitMs; waited += 10) {
      CancelSynchronousIo(thread);
      if (WaitForSingleObject(thread, 10) == WAIT_OBJECT_0) break;
    }
    CloseHandle(thread);
    LetGo(reading);
    return StreamRead::Stopped;
  }
  if (thread) CloseHandle(thread);
  run.memoryFile.swap(reading->bytes);
  run.memoryCut = run.memoryFile.size() >= MaxStreamBytes;
  if (reading->error) run.memoryReadError = DosErrorFromWindows(reading->error);
  LetGo(reading);
  if (StopRequested()) return StreamRead::Stopped;
  return run.memoryCut ? StreamRead::Cut : StreamRead::Whole;
}
