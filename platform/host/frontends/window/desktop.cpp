#include "platform/host/frontends/window/desktop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/finding/links.h"
#include "platform/host/frontends/window/portal_dialog.h"

namespace {

constexpr char DialogTitle[] = "Open a file - quarven";
constexpr char ZenityTitle[] = "--title=Open a file - quarven";
constexpr char NoDialog[] =
    "No file dialog was found (install zenity or kdialog).\n\n"
    "Drop a file on the window, or name it: quarven-window FILE";

// The program of that name on PATH, or empty.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= folders.size()) {
    size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    // An empty folder is the current one.
    std::string candidate = to > from ? folders.substr(from, to - from) + '/' : std::string("./");
    candidate += name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

std::vector<char*> Arguments(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return argv;
}

// Runs program with words and returns what it wrote on standard output
// when it ended with status 0; empty otherwise.
std::string Output(const std::string& program, std::vector<std::string> words) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return "";
  std::vector<char*> argv = Arguments(words);
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string out;
  if (child > 0) {
    char buffer[4096];
    for (;;) {
      ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got > 0) {
        out.append(buffer, (size_t)got);
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0) return "";
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

std::string ChooseFile(SDL_Window* parent, bool& asked) {
  asked = true;
  std::string chosen;
  if (ChooseFileWithPortal(DialogTitle, chosen)) return chosen;
  std::string zenity = OnPath("zenity");
  if (!zenity.empty()) {
    return Output(zenity, {"zenity", "--file-selection", ZenityTitle});
  }
  std::string kdialog = OnPath("kdialog");
  if (!kdialog.empty()) {
    return Output(kdialog, {"kdialog", "--title", DialogTitle, "--getopenfilename", "."});
  }
  asked = false;
  // Where not even a box can be shown (no X core font, say), standard
  // error says it now, before the window opens on nothing.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "quarven", NoDialog, parent) != 0) {
    std::fprintf(stderr,
                 "quarven-window: no file dialog was found (install zenity or kdialog), and no "
                 "message box could say so (%s); drop a file on the window, or name it: "
                 "quarven-window FILE\n",
                 SDL_GetError());
  }
  return "";
}

void OpenWithDesktop(const std::string& url) {
  if (!OpenableLink(url)) return;
  std::string opener = OnPath("xdg-open");
  if (opener.empty()) return;
  std::vector<std::string> words = {"xdg-open", url};
  std::vector<char*> argv = Arguments(words);
  // Started from a child that ends at once, so that no zombie is left and
  // the opener outlives the window if it must.
  pid_t child = fork();
  if (child == 0) {
    if (fork() == 0) {
      int none = open("/dev/null", O_RDWR);
      if (none >= 0) dup2(none, STDIN_FILENO);
      setsid();
      execv(opener.c_str(), argv.data());
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
