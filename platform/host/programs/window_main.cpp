// quarven-window [OPTIONS] [FILE]: the whole run in the emulated machine on
// the real clock, with the adapter's picture in a window. With no FILE and
// no QUARVEN.NFO here, the desktop's file dialog asks for one; a file
// dropped on the window or chosen with Ctrl+O starts a new run on it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/frontends/window/desktop.h"
#include "platform/host/frontends/window/problem_box.h"
#include "platform/host/frontends/window/window_display.h"
#include "platform/host/programs/exit_status.h"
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

// A refused run's messages, in an error box as well where standard error
// is no terminal (started from a file manager): else nobody sees them.
void ShowRefusal(StderrCopy& copy, int code) {
  std::string said = copy.TakeLines(std::string(WindowProgram.name) + ": ");
  if (code != ExitStatus::CommandLine || said.empty() || StderrIsSeen()) return;
  // Where no box can be shown either, stderr has said it all.
  ShowErrorBox(WindowProgram.name, said, nullptr);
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
  StderrCopy copy;
  for (;;) {
    int code = Run(window, words, file);
    ShowRefusal(copy, code);
    std::string next = window.TakeNextFile();
    if (next.empty()) return code;
    file = next;
    window.SetTitle(WindowTitle(file));
    words = WithFile(words, file);
  }
}
