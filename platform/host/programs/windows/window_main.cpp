// quarven-window.exe [OPTIONS] [FILE]: the whole run in the emulated machine
// on the real clock, with the adapter's picture in a window. Started from
// Explorer it has no console: what it would say on standard error is shown
// in a message box after the run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/host/frontends/windows/gdi_window.h"
#include "platform/host/programs/windows/windows_main.h"
#include "platform/host/windows/windows_text.h"

namespace {

// Standard error caught in a file of its own, where there is none.
class CaughtErrors {
 public:
  CaughtErrors() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) return;
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"qvn", 0, file)) return;
    if (_wfreopen(file, L"w+b", stderr)) path_ = file;
  }
  ~CaughtErrors() {
    if (path_.empty()) return;
    std::fflush(stderr);
    std::string text;
    std::rewind(stderr);
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stderr)) > 0) text.append(buffer, n);
    std::fclose(stderr);
    DeleteFileW(path_.c_str());
    std::wstring message;
    if (!text.empty() && WideFromUtf8(text, message)) {
      MessageBoxW(nullptr, message.c_str(), L"quarven", MB_OK | MB_ICONINFORMATION);
    }
  }

 private:
  std::wstring path_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  CaughtErrors errors;
  GdiWindowDisplay window(L"QUARVEN");
  return RunViewerOnWindows(
      {"quarven-window", Program::Window}, [&](bool) { return std::vector<Display*>{&window}; }, argc,
      argv);
}
