// The keys the viewer answers, as --help, the manual page and the README
// list them. The pager (viewer/pager.cpp) maps them; tests/programs holds
// this table to it.
#pragma once
#include "platform/host/programs/viewer_program.h"

struct KeyHelpRow {
  const char* keys;     // "Up, Down": the keys' names, as pc_keys.h spells them
  const char* aliases;  // "Ctrl+A, Ctrl+B": the same commands, or nullptr
  const char* does;     // "one line up, down"
};

inline constexpr KeyHelpRow ViewerKeys[] = {
    {"Up, Down", "Ctrl+A, Ctrl+B", "one line up, down"},
    {"PgUp, PgDn", "Ctrl+D, Ctrl+C", "23 lines up, down"},
    {"Home, End", "Ctrl+E, Ctrl+F", "first page, last page"},
    {"Esc", nullptr, "fade out and quit"},
};

// The keys the displays answer around the program, which ignores them: the
// find, the stop and the window's own acts.
struct HostKeyRow {
  const char* keys;   // "n, F3": keys that do the same
  const char* does;   // "the next line with the word"
  unsigned programs;  // Program:: bits of the programs that take them
};

inline constexpr HostKeyRow HostKeys[] = {
    {"/", "find a word; Enter shows the next line with it", Program::Every},
    {"n, F3", "the next line with the word", Program::Every},
    {"N, Shift+F3", "the line with the word before", Program::Every},
    {"Ctrl+Z", "stop; the shell's fg brings the page back", Program::Terminal},
    {"Ctrl+O", "open another file (or drop one on the window)", Program::Window},
    {"Ctrl+Shift+C, Ctrl+Insert", "copy what the mouse selected", Program::Window},
    {"Alt+Enter", "full screen, or back", Program::Window},
    {"Ctrl+Pause", "Ctrl+Break: end the run at once", Program::Window},
};
