// The stop module on Windows (stop/stop_request.h, stop/stop_signals.h):
// the console's control handler requests a stop (Ctrl+C where the console
// gives it as a signal, Ctrl+Break, the console closed, the user logging
// off), and every wait of the displays watches the event a request or a
// wake sets, in place of the self-pipe.
#pragma once
#include <windows.h>

// Manual-reset: set by a request or a wake until DrainWakes.
HANDLE WakeEvent();
