// The keys the viewer answers, as --help, the manual page and the README
// list them. The pager (viewer/pager.cpp) maps them; tests/programs holds
// this table to it.
#pragma once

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
