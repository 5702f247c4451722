// Stop requests on Windows: the console's control handler requests one
// (Ctrl+C where the console gives it as a signal, Ctrl+Break, the console
// closed, the user logging off), and every wait of the displays watches
// the event it sets.
#pragma once
#include <windows.h>

// Manual-reset: set from a request until ClearStopRequest.
HANDLE StopEvent();
