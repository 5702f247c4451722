// What a TerminalTty's signal and crash handlers write besides the reset,
// kept where they can reach it: set by the part both systems share
// (tty_common.cpp), read by each system's own (terminal_tty.cpp,
// windows/console_tty.cpp).
#pragma once

namespace tty_emergency {

// A mode of the display's own to reset (AlsoResetInEmergency), and the run's
// screen to enter after a continue and to leave (UseScreen); null: none.
extern const char* volatile extra;
extern const char* volatile screenEnter;
extern const char* volatile screenLeave;

// Nothing more to write: the terminal has been handed back.
void Forget();

}  // namespace tty_emergency
