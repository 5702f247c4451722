# The terminal's sources that need no terminfo and no POSIX tty: the cells,
# the presenter, key decoding, the tty base and what every TerminalTty
# shares. Linux adds the tty and terminfo, Windows its console's own
# (frontends/windows/).
set(TERMINAL_PORTABLE_SOURCES
  terminal_cells.cpp terminal_screen.cpp terminal_presenter.cpp terminal_keys.cpp
  terminal_input.cpp tty_display.cpp terminal_display.cpp terminal_codes.cpp
  terminal_charset.cpp tty_common.cpp terminal_links.cpp terminal_find.cpp repeat_probe.cpp)
list(TRANSFORM TERMINAL_PORTABLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
