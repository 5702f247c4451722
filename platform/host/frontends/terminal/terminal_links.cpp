/*
 * Decides whether OSC 8 hyperlinks go out and writes the sequences that open and close one. An
 * explicit choice settles it; Auto reads environment variables, and inside tmux the answer comes
 * from running a tmux client and searching its output. The one-argument overload supplies the real
 * environment and that query, while the other takes both as callables and so runs without either.
 * Nothing is cached, so each Auto decision inside tmux starts a process.
 */
#include "platform/host/frontends/terminal/terminal_links.h"

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

constexpr size_t LongestUrl = 2000;
// The first VTE that shows hyperlinks, 0.50, as VTE_VERSION spells it.
constexpr long FirstVteWithLinks = 5000;
// How long tmux may take to answer before links are left out.
constexpr int TmuxAnswerMs = 500;
constexpr size_t LongestTmuxAnswer = 4096;

bool Is(const char* value, const char* wanted) { return value && !std::strcmp(value, wanted); }

bool Set(const char* value) { return value && *value; }

#ifndef _WIN32
// Whether tmux names hyperlinks among the features of the terminal it
// draws on (tmux 3.4 and later pass them on there).
bool TmuxNamesHyperlinks() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "tmux", command[] = "display-message", print[] = "-p",
       format[] = "#{client_termfeatures}";
  char* argv[] = {program, command, print, format, nullptr};
  pid_t child = -1;
  bool started = posix_spawnp(&child, program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the child holds the last one, so its exit ends the read
  // loop instead of leaving it to the timeout.
  close(pipeFds[1]);
  std::string answer;
  if (started) {
    pollfd wait = {pipeFds[0], POLLIN, 0};
    char chunk[512];
    while (answer.size() < LongestTmuxAnswer && poll(&wait, 1, TmuxAnswerMs) > 0) {
      ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
      if (got <= 0) break;
      answer.append(chunk, (size_t)got);
    }
  }
  close(pipeFds[0]);
  if (started) {
    // Killed first, so that waitpid cannot block on a tmux that hangs; one that has already exited
    // stays a zombie until reaped, so its pid is still its own.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // Whole names are compared: in "256,hyperlinks" the pieces start at 0 and 4, and the second
  // matches. A failed start leaves the answer empty, which gives false.
  for (size_t at = 0; at <= answer.size();) {
    size_t end = answer.find_first_of(",\n", at);
    if (end == std::string::npos) end = answer.size();
    if (answer.compare(at, end - at, "hyperlinks") == 0) return true;
    at = end + 1;
  }
  return false;
}
#endif

}  // namespace

bool TerminalShowsLinks(LinkChoice choice, const EnvironmentLookup& environment,
                        const std::function<bool()>& tmuxPassesLinks) {
  if (choice != LinkChoice::Auto) return choice == LinkChoice::On;
  if (Set(environment("STY"))) return false;
  // Asked before the variables below, which a shell inside tmux may have inherited from another
  // terminal.
  if (Set(environment("TMUX"))) return tmuxPassesLinks();
  const char* vte = environment("VTE_VERSION");
  if (vte && std::strtol(vte, nullptr, 10) >= FirstVteWithLinks) return true;
  const char* term = environment("TERM");
  const char* program = environment("TERM_PROGRAM");
  return Set(environment("KITTY_WINDOW_ID")) || Is(term, "xterm-kitty") || Is(program, "WezTerm") ||
         Is(term, "foot") || Is(term, "foot-extra") || Is(program, "iTerm.app") ||
         Is(environment("LC_TERMINAL"), "iTerm2") || Set(environment("WT_SESSION"));
}

bool TerminalShowsLinks(LinkChoice choice) {
#ifdef _WIN32
  auto tmux = [] { return false; };
#else
  auto tmux = TmuxNamesHyperlinks;
#endif
  return TerminalShowsLinks(
      choice, [](const char* name) { return std::getenv(name); }, tmux);
}

bool AppendLinkStart(const std::string& url, std::string& out) {
  if (url.empty() || url.size() > LongestUrl) return false;
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where
    // unsigned, the second.
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  out += "\x1b]8;;";
  out += url;
  out += "\x1b\\";
  return true;
}

void AppendLinkEnd(std::string& out) { out += "\x1b]8;;\x1b\\"; }
