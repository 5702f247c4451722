// Every signal handler of the host programs, in one place. SIGINT, SIGTERM
// and SIGHUP request a stop (stop_request.h); a second one before the run
// has ended hands the terminal back and ends the process at once. A display
// on a terminal adds the rest: a crash or another fatal signal hands the
// terminal back before the process dies, a stop (Ctrl+Z) hands it back until
// the process is continued, and a resize or a continue wakes the waits.
#pragma once

// What a terminal's display does in a handler: both async-signal-safe.
struct TerminalSignalActions {
  void (*handBack)();   // the terminal as it was found, before dying or stopping
  void (*takeAgain)();  // the display's mode again, after a continue
};

void CatchStopSignals();
void CatchTerminalSignals(const TerminalSignalActions& actions);
// Every handler removed, the default actions back.
void ReleaseSignals();

// The terminal was resized, or the process continued, since the last call.
bool TakeResize();
