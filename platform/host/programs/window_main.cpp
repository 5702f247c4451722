// quarven-window [OPTIONS] [FILE]: the whole run in the emulated machine on
// the real clock, with the adapter's picture in a window. With no FILE and
// no QUARVEN.NFO here, the desktop's file dialog asks for one; a file
// dropped on the window or chosen with Ctrl+O starts a new run on it.
#include <string>
#include <vector>

#include "platform/host/frontends/window/desktop.h"
#include "platform/host/frontends/window/window_display.h"
#include "platform/host/programs/viewer_lines.h"
#include "platform/host/programs/viewer_main.h"
#include "platform/host/programs/window_runs.h"

namespace {

constexpr ViewerProgram WindowProgram = {"quarven-window", Program::Window};

// A run on the file at path (as WindowTitle takes it); the title says what
// the run found in the file once it has looked.
int Run(WindowDisplay& window, std::vector<std::string> words, const std::string& path) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return RunViewer(
      WindowProgram, [&](const ViewerCommandLine&) { return std::vector<Display*>{&window}; },
      (int)words.size(), argv.data(),
      [&](const std::string& caption, const std::string& reading) {
        window.SetTitle(WindowTitle(path, caption, reading));
      });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  std::string file;
  // Started from the desktop's menu, with nothing to show: ask.
  if (NothingToShow(WindowProgram, words, file)) {
    bool asked = false;
    file = ChooseFile(nullptr, asked);
    if (asked && file.empty()) return 0;
    if (!file.empty()) words = WithFile(words, file);
  }
  WindowDisplay window(WindowTitle(file));
  ViewerLines lines;
  window.SetHeldLines(&lines);
  for (;;) {
    int code = Run(window, words, file);
    std::string next = window.TakeNextFile();
    if (next.empty()) return code;
    file = next;
    window.SetTitle(WindowTitle(file));
    words = WithFile(words, file);
  }
}
