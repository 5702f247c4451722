// The viewers: which one a process is, as the option, key and exit-status
// tables name them.
#pragma once

namespace Program {
constexpr unsigned Terminal = 1;  // quarven on Linux: the terminal's displays
constexpr unsigned Console = 2;   // quarven.exe in the Windows console
constexpr unsigned Window = 4;    // quarven-window, on Linux and Windows
constexpr unsigned InTerminal = Terminal | Console;
constexpr unsigned Every = Terminal | Console | Window;
}  // namespace Program

struct ViewerProgram {
  const char* name;  // "quarven", as messages begin
  unsigned program;  // one Program bit: the rows of the tables it takes

  bool Takes(unsigned programs) const { return (programs & program) != 0; }
  bool InTerminal() const { return Takes(Program::InTerminal); }
};
