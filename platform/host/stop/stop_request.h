// A request from outside the program to end its run at once: a signal
// (SIGINT, SIGTERM, SIGHUP), or the display gone. It is set from a signal
// handler; the emulated PC tests the flag at the program's every call to the
// machine or the run time and takes it there, as DOS takes Ctrl+C during one
// of its own calls. Every wait of the host (the clock's sleep, the tty's
// poll) watches one self-pipe, which the request and the other signals that
// need the run's attention write to.
#pragma once
#include <signal.h>

#include <cstdint>

namespace stop_detail {
extern volatile sig_atomic_t requested;
}

// Async-signal-safe.
void RequestStop();
inline bool StopRequested() { return stop_detail::requested != 0; }
// Forgets a request, for the next run in the same process.
void ClearStopRequest();

// Makes the self-pipe; once, before any handler that writes to it is
// installed (the machine and the signal handlers do it).
void PrepareStopRequests();
// Async-signal-safe: wakes the waits without a request (a resize, a continue).
void WakeWaits();
// The end of the self-pipe that a wait polls for reading: readable after a
// request or a wake; -1 where there is none (a web page).
int WakeFd();
// Reads what the wakes wrote, once a wait has seen it.
void DrainWakes();

// Sleeps until the CLOCK_MONOTONIC time deadlineNs, or until a stop is
// requested; false when the sleep was cut short by the request.
bool SleepUntil(uint64_t deadlineNs);
