// Opening the viewer's input on Windows: only a file on a disk is read;
// a folder, a pipe or a device (CON, NUL, a serial port) is refused as the
// POSIX host refuses them. The descriptor is the C run time's over the
// file's handle, so the run keeps one kind of descriptor on every host.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cwchar>

#include "platform/host/run/regular_file.h"
#include "platform/host/windows/windows_calls.h"
#include "platform/host/windows/windows_text.h"

namespace {

constexpr wchar_t DevicePrefix[] = L"\\\\.\\";

OpenedFile Failed(DWORD error) {
  OpenedFile file;
  file.error = (int)error;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      file.why = Unreadable::Missing;
      break;
    case ERROR_ACCESS_DENIED:
      file.why = Unreadable::NoPermission;
      break;
    default:
      file.why = Unreadable::Other;
      break;
  }
  return file;
}

OpenedFile Refused(Unreadable why) {
  OpenedFile file;
  file.why = why;
  return file;
}

HANDLE OpenForReading(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     flags, nullptr);
}

}  // namespace

OpenedFile OpenRegularFile(const char* path) {
  std::wstring wide;
  if (!WideFromUtf8(path, wide)) return Failed(ERROR_NO_UNICODE_TRANSLATION);
  // A device name (CON, NUL, COM1, \\.\...) is refused before it is opened:
  // opening one may wait or take the console's input.
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
  if (length > 0 && length < MAX_PATH && std::wcsncmp(full, DevicePrefix, 4) == 0) {
    return Refused(Unreadable::Device);
  }
  // The attributes first, so that a folder is named as one.
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Refused(Unreadable::Folder);
  }
  HANDLE handle = OpenForReading(wide, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
  DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return Refused(type == FILE_TYPE_PIPE ? Unreadable::Fifo : Unreadable::Device);
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return Failed(ERROR_TOO_MANY_OPEN_FILES);
  }
  OpenedFile file;
  file.fd = fd;
  return file;
}

std::string MissingReason(int error) {
  return error == ERROR_PATH_NOT_FOUND ? "a folder on its path does not exist" : "no such file";
}

std::string SystemErrorText(int error) { return WindowsErrorText((DWORD)error); }

uint16_t DosErrorFromSystem(int error) { return DosErrorFromWindows((DWORD)error); }

Unreadable KindOfFile(unsigned mode) {
  if (S_ISREG(mode)) return Unreadable::None;
  if (S_ISDIR(mode)) return Unreadable::Folder;
  if (S_ISFIFO(mode)) return Unreadable::Fifo;
  if (S_ISCHR(mode)) return Unreadable::Device;
  return Unreadable::Other;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    std::wstring wide;
    if (!WideFromUtf8(*paths[i], wide)) return false;
    // No access asked for: the identity of a file anyone may see.
    HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &info[i]);
    CloseHandle(handle);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}
