// The run time's calls into Windows: reading and closing the file the
// program reads, standard output, and code addresses for the run-time error
// report.
#include "platform/host/windows/windows_calls.h"

#include <io.h>
#include <windows.h>

#include "platform/host/run/host_system.h"
#include "platform/system.h"

namespace {

constexpr unsigned long LastDosError = 18;        // ERROR_NO_MORE_FILES
constexpr unsigned long FirstCriticalError = 19;  // ERROR_WRITE_PROTECT: critical error 0
constexpr unsigned long LastCriticalError = 31;   // ERROR_GEN_FAILURE: critical error 0Ch
constexpr uint16_t CriticalErrorBase = 150;
constexpr uint16_t DosInvalidHandle = 6;
constexpr uint16_t DosNotEnoughMemory = 8;

}  // namespace

uint16_t DosErrorFromWindows(unsigned long error) {
  if (error == ERROR_OUTOFMEMORY) return DosNotEnoughMemory;
  if (error <= LastDosError) return (uint16_t)error;
  if (error >= FirstCriticalError && error <= LastCriticalError) {
    return (uint16_t)(CriticalErrorBase + (error - FirstCriticalError));
  }
  return CriticalErrorBase + (uint16_t)(LastCriticalError - FirstCriticalError);
}

uint16_t ReadOpenFile(int fd, uint8_t* buffer, uint16_t count, uint16_t* got) {
  DWORD read = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), buffer, count, &read, nullptr)) {
    return DosErrorFromWindows(GetLastError());
  }
  *got = (uint16_t)read;
  return 0;
}

uint16_t RewindOpenFile(int fd) {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), start, nullptr, FILE_BEGIN)) {
    return DosErrorFromWindows(GetLastError());
  }
  return 0;
}

// NTFS's sparse files are read as they are.
bool SkipOpenFileHole(int) { return false; }
bool AtHoleToEnd(int) { return false; }

uint16_t CloseOpenFile(int fd) { return _close(fd) != 0 ? DosInvalidHandle : 0; }

// WriteFile takes bytes as they are, to a console (in its output code page,
// UTF-8 while the programs run), a pipe or a file.
void WriteStandardOutput(const uint8_t* bytes, size_t count) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(out, bytes, (DWORD)count, &written, nullptr) || written == 0) return;
    bytes += written;
    count -= written;
  }
}

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: where the program is loaded

uint16_t SystemCodeOffset(const void* address) {
  return (uint16_t)((uintptr_t)address - (uintptr_t)&__ImageBase);
}
