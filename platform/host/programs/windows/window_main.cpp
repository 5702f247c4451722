// quarven-window.exe [OPTIONS] [FILE]: the whole run in the emulated machine
// on the real clock, with the adapter's picture in a window. Started from
// Explorer it has no console: what it would say on standard error is shown
// in a message box after the run.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/frontends/windows/gdi_window.h"
#include "platform/host/programs/viewer_lines.h"
#include "platform/host/programs/window_runs.h"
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
  constexpr ViewerProgram WindowProgram = {"quarven-window", Program::Window};
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(Utf8FromWide(argv[i]));
  std::string file;
  GdiWindowDisplay window(L"quarven");
  ViewerLines lines;
  window.SetHeldLines(&lines);
  // Started from the Start menu, with nothing to show: ask.
  if (NothingToShow(WindowProgram, words, file)) {
    file = window.ChooseFirstFile();
    if (file.empty()) return 0;
    words = WithFile(words, file);
  }
  for (;;) {
    std::wstring title;
    if (WideFromUtf8(WindowTitle(file), title)) window.SetTitle(title);
    std::vector<std::wstring> wide(words.size());
    std::vector<wchar_t*> pointers;
    for (size_t i = 0; i < words.size(); ++i) {
      WideFromUtf8(words[i], wide[i]);
      pointers.push_back(&wide[i][0]);
    }
    pointers.push_back(nullptr);
    int code = RunViewerOnWindows(
        WindowProgram, [&](const ViewerCommandLine&) { return std::vector<Display*>{&window}; },
        (int)words.size(), pointers.data(),
        [&](const std::string& caption, const std::string& reading) {
          std::wstring shown;
          if (WideFromUtf8(WindowTitle(file, caption, reading), shown)) window.SetTitle(shown);
        });
    file = window.TakeNextFile();
    if (file.empty()) return code;
    words = WithFile(words, file);
  }
}
