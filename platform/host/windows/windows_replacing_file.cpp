// run/replacing_file.h on Windows: the temporary file beside the target,
// flushed to the disk, then moved over it with MoveFileEx (Windows' rename
// refuses an existing target; MOVEFILE_REPLACE_EXISTING replaces it whole).
#include <windows.h>

#include <cstdio>

#include "platform/host/run/replacing_file.h"
#include "platform/host/windows/windows_text.h"

namespace {

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

}  // namespace

bool ReplacingFile::Open(const std::string& target, std::string& error) {
  Abandon();
  std::wstring wide;
  if (!WideFromUtf8(target, wide)) {
    error = WindowsErrorText(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  target_ = target;
  replacing_ = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  wchar_t temporary[MAX_PATH];
  if (!GetTempFileNameW(FolderOf(wide).c_str(), L"qvn", 0, temporary)) {
    error = WindowsErrorText(GetLastError());
    return false;
  }
  temporary_ = Utf8FromWide(temporary);
  file_ = _wfopen(temporary, L"wb");
  if (!file_) {
    error = WindowsErrorText(GetLastError());
    DeleteFileW(temporary);
    temporary_.clear();
    return false;
  }
  return true;
}

bool ReplacingFile::Commit(std::string& error) {
  if (!file_) {
    error = "nothing was written";
    return false;
  }
  std::wstring from, to;
  WideFromUtf8(temporary_, from);
  WideFromUtf8(target_, to);
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  DWORD failure = written ? 0 : ERROR_WRITE_FAULT;
  if (std::fclose(file_) != 0 && written) {
    written = false;
    failure = ERROR_WRITE_FAULT;
  }
  file_ = nullptr;
  // A target that appeared since Open is kept: it is no file of ours.
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing_ ? MOVEFILE_REPLACE_EXISTING : 0);
  if (written && !MoveFileExW(from.c_str(), to.c_str(), flags)) {
    written = false;
    failure = GetLastError();
  }
  if (!written) {
    error = WindowsErrorText(failure);
    DeleteFileW(from.c_str());
  }
  temporary_.clear();
  return written;
}

void ReplacingFile::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    std::wstring wide;
    if (WideFromUtf8(temporary_, wide)) DeleteFileW(wide.c_str());
  }
  temporary_.clear();
}
