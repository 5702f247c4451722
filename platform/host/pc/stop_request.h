// A request from outside the program to end its run at once: a signal
// (SIGINT, SIGTERM, SIGHUP), or the terminal gone. It is set from a signal
// handler; the emulated PC takes it at the program's next call to the
// machine or the run time, as DOS takes Ctrl+C during one of its own calls,
// and every wait of the machine wakes for it.
#pragma once
#include <cstdint>

// Async-signal-safe.
void RequestStop();
bool StopRequested();
// Forgets a request, for the next run in the same process.
void ClearStopRequest();

// Sleeps until the CLOCK_MONOTONIC time deadlineNs, or until a stop is
// requested; false when the sleep was cut short by the request.
bool SleepUntil(uint64_t deadlineNs);
// What a request makes readable, for a poll that is to wake for it; -1
// where there is none.
int StopWakeFd();
// Makes what a request wakes the sleeps with; once, before any handler
// that requests a stop is installed (the machine does it).
void PrepareStopRequests();

// Takes a pending request, if the run has armed its stop (see Machine):
// called by the run time at each of its own calls.
void TakeStopRequest();
