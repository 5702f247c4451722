// run/replacing_file.h on Windows: the target opened as itself (a symbolic
// link or junction is refused, never followed), its file index kept; the
// temporary file beside it, flushed to the disk, then moved over it with
// MoveFileEx only while the target's name still holds the file that was
// checked. The temporary file is opened so that the console's control
// handler may delete it at any event. Windows keeps no owner, ACL or
// stream of the replaced file on the new one; an empty file is replaced as
// any PNG would be (no file manager here writes through one).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>

#include "platform/host/run/replacing_file.h"
#include "platform/host/windows/windows_text.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The longest path Windows takes, in UTF-16 units.
constexpr size_t LongestPath = 32768;

// What the control handler may delete, on its own thread.
wchar_t signalName[LongestPath];
volatile LONG signalNamed = 0;

struct FileIdentity {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileIdentity& o) const {
    return volume == o.volume && high == o.high && low == o.low;
  }
};

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

// The file at path as itself (a link not followed): its identity; false
// with the error where it cannot be opened.
bool IdentityAt(const std::wstring& path, FileIdentity& identity, DWORD& error) {
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool got = GetFileInformationByHandle(h, &info) != 0;
  error = got ? 0 : GetLastError();
  CloseHandle(h);
  if (got) identity = IdentityOf(info);
  return got;
}

void RecordForSignal(const std::wstring& name) {
  InterlockedExchange(&signalNamed, 0);
  if (name.size() >= LongestPath) return;
  for (size_t i = 0; i <= name.size(); ++i) signalName[i] = name.c_str()[i];
  InterlockedExchange(&signalNamed, 1);
}

void ForgetForSignal() { InterlockedExchange(&signalNamed, 0); }

}  // namespace

struct ReplacingFile::Held {
  std::wstring target, temporary;
  bool existed = false;
  FileIdentity checked;
};

ReplacingFile::Opened ReplacingFile::Open(const std::string& target, TargetRule rule,
                                          std::string& error) {
  Abandon();
  Held* held = new Held;
  held_ = held;
  auto fail = [&](DWORD system) {
    error = WindowsErrorText(system);
    Abandon();
    return Opened::Failed;
  };
  auto refuse = [&](const std::string& why) {
    error = why;
    Abandon();
    return Opened::Refused;
  };
  if (!WideFromUtf8(target, held->target)) return fail(ERROR_NO_UNICODE_TRANSLATION);
  const wchar_t* path = held->target.c_str();

  HANDLE h =
      CreateFileW(path, GENERIC_READ | FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  int headError = 0;
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    headError = EACCES;
    h = CreateFileW(path, FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    DWORD system = GetLastError();
    if (system != ERROR_FILE_NOT_FOUND) return fail(system);
  } else {
    held->existed = true;
    ExistingTarget existing;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK) {
      existing.mode = S_IFCHR;
    } else if (!GetFileInformationByHandle(h, &info)) {
      DWORD system = GetLastError();
      CloseHandle(h);
      return fail(system);
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      CloseHandle(h);
      return refuse("it is a symbolic link or junction; name the file itself");
    } else {
      held->checked = IdentityOf(info);
      existing.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
      existing.size = ((uint64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
      existing.headError = headError;
      DWORD got = 0;
      if (S_ISREG(existing.mode) && headError == 0) {
        if (ReadFile(h, existing.head, sizeof existing.head, &got, nullptr)) {
          existing.headLength = got;
        } else {
          existing.headError = EIO;
        }
      }
    }
    CloseHandle(h);
    std::string why;
    if (rule(existing, why) != TargetUse::Replace) {
      return refuse(why.empty() ? "it is not a file to replace" : why);
    }
    // As a plain write would: the caller must be able to open it for writing.
    HANDLE writing = CreateFileW(path, GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (writing == INVALID_HANDLE_VALUE) {
      return refuse("you may not write it (" + WindowsErrorText(GetLastError()) +
                    "); name another file");
    }
    bool same = GetFileInformationByHandle(writing, &info) && IdentityOf(info) == held->checked;
    CloseHandle(writing);
    if (!same) return refuse("it changed while it was looked at");
  }

  wchar_t temporary[MAX_PATH];
  if (!GetTempFileNameW(FolderOf(held->target).c_str(), L"qvn", 0, temporary)) {
    return fail(GetLastError());
  }
  held->temporary = temporary;
  RecordForSignal(held->temporary);
  // Shared for deleting, so that the control handler's delete works while
  // it is open.
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(GetLastError());
  int fd = _open_osfhandle((intptr_t)file, _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return fail(ERROR_TOO_MANY_OPEN_FILES);
  }
  file_ = _fdopen(fd, "wb");
  if (!file_) {
    _close(fd);
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return Opened::Yes;
}

bool ReplacingFile::Commit(std::string& error) {
  Held* held = held_;
  if (!file_ || !held) {
    error = "nothing was written";
    return false;
  }
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  DWORD failure = written ? 0 : ERROR_WRITE_FAULT;
  // On the disk before the move, so that a crash leaves the old file or
  // the whole new one.
  if (written && !FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(file_)))) {
    written = false;
    failure = GetLastError();
  }
  if (std::fclose(file_) != 0 && written) {
    written = false;
    failure = ERROR_WRITE_FAULT;
  }
  file_ = nullptr;
  if (written) {
    // Only where the name still holds the file that was checked (or none).
    FileIdentity now;
    DWORD why = 0;
    bool there = IdentityAt(held->target, now, why);
    if (!there && why != ERROR_FILE_NOT_FOUND) {
      written = false;
      failure = why;
    } else if (there != held->existed || (there && !(now == held->checked))) {
      written = false;
      failure = ERROR_FILE_EXISTS;
    }
  }
  DWORD flags = MOVEFILE_WRITE_THROUGH | (held->existed ? MOVEFILE_REPLACE_EXISTING : 0);
  if (written && !MoveFileExW(held->temporary.c_str(), held->target.c_str(), flags)) {
    written = false;
    failure = GetLastError();
  }
  if (written) {
    ForgetForSignal();
    held->temporary.clear();
  } else {
    error = failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS
                ? "a file of that name appeared or changed meanwhile and was kept"
                : WindowsErrorText(failure);
  }
  Abandon();
  return written;
}

void ReplacingFile::Abandon() {
  ForgetForSignal();
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (held_ && !held_->temporary.empty()) DeleteFileW(held_->temporary.c_str());
  delete held_;
  held_ = nullptr;
}

void ReplacingFile::AbandonInSignal() {
  if (InterlockedCompareExchange(&signalNamed, 0, 1) == 1) DeleteFileW(signalName);
}
