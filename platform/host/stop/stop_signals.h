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
// For an output (--png, --thumbnail), where no terminal is to be handed
// back: every signal that would end the process asks for the stop, and a
// repeated one only asks again, so that the run always ends through the
// procedure that removes what it was writing. SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU and SIGXFSZ end the run as SIGTERM
// does. A crash calls abandon (async-signal-safe) before the process dies.
void CatchOutputSignals(void (*abandon)());
void CatchTerminalSignals(const TerminalSignalActions& actions);
// Every handler removed, the default actions back.
void ReleaseSignals();

// The terminal was resized, or the process continued, since the last call.
bool TakeResize();
