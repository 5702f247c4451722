// quarven-window [OPTIONS] [FILE]: the whole run in the emulated machine on
// the real clock, with the adapter's picture in a window. With no FILE and
// no QUARVEN.NFO here, the desktop's file dialog asks for one; a file
// dropped on the window or chosen with Ctrl+O starts a new run on it.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/frontends/window/desktop.h"
#include "platform/host/frontends/window/window_display.h"
#include "platform/host/programs/held_lines.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/programs/viewer_main.h"
#include "platform/host/programs/window_title.h"

namespace {

constexpr ViewerProgram WindowProgram = {"quarven-window", Program::Window};

// The command line's options with file as its FILE.
std::vector<std::string> WithFile(const std::vector<std::string>& words, const std::string& file) {
  std::vector<std::string> next = {words.front()};
  for (size_t i = 1; i < words.size() && words[i] != "--"; ++i) {
    if (words[i].size() > 1 && words[i][0] == '-') next.push_back(words[i]);
  }
  next.push_back("--");
  next.push_back(file);
  return next;
}

int Run(WindowDisplay& window, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return RunViewer(
      WindowProgram, [&](bool) { return std::vector<Display*>{&window}; }, (int)words.size(),
      argv.data());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  ViewerCommandLine line;
  std::string problem;
  bool viewing = ParseViewerCommandLine(WindowProgram, argc, argv, line, problem) &&
                 line.action == ViewerCommandLine::Action::View;
  // Started from the desktop's menu, with nothing to show: ask.
  if (viewing && line.file.empty() && access(DefaultFile, F_OK) != 0) {
    bool asked = false;
    std::string chosen = ChooseFile(nullptr, asked);
    if (asked && chosen.empty()) return 0;
    if (!chosen.empty()) {
      line.file = chosen;
      words = WithFile(words, chosen);
    }
  }
  WindowDisplay window(WindowTitle(line.file));
  ViewerLines lines;
  window.SetHeldLines(&lines);
  for (;;) {
    int code = Run(window, words);
    std::string next = window.TakeNextFile();
    if (next.empty()) return code;
    window.SetTitle(WindowTitle(next));
    words = WithFile(words, next);
  }
}
