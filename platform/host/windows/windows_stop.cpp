// pc/stop_request.h and run/stop_signals.h for Windows.
#include "platform/host/windows/windows_stop.h"

#include <mmsystem.h>

#include "platform/host/pc/clock.h"
#include "platform/host/pc/machine.h"
#include "platform/host/pc/stop_request.h"
#include "platform/host/run/stop_signals.h"

namespace {

volatile LONG requested = 0;

constexpr uint64_t NsPerMs = 1000000u;
// The timer period asked for, so that a wait of a frame (14 ms) ends
// within a millisecond of its time rather than the default 15.6 ms tick.
constexpr UINT TimerPeriodMs = 1;

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RequestStop();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HANDLE StopEvent() {
  static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

void RequestStop() {
  InterlockedExchange(&requested, 1);
  SetEvent(StopEvent());
}

bool StopRequested() { return InterlockedCompareExchange(&requested, 0, 0) != 0; }

void ClearStopRequest() {
  InterlockedExchange(&requested, 0);
  ResetEvent(StopEvent());
}

void PrepareStopRequests() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  StopEvent();
  timeBeginPeriod(TimerPeriodMs);
}

bool SleepUntil(uint64_t deadlineNs) {
  for (;;) {
    if (StopRequested()) return false;
    uint64_t nowNs = MonotonicNs();
    if (nowNs >= deadlineNs) return true;
    uint64_t leftMs = (deadlineNs - nowNs + NsPerMs - 1) / NsPerMs;
    WaitForSingleObject(StopEvent(), (DWORD)leftMs);
  }
}

void TakeStopRequest() {
  if (StopRequested() && HasCurrentMachine()) CurrentMachine().TakeStop();
}

void CatchStopSignals() {
  PrepareStopRequests();
  SetConsoleCtrlHandler(OnControl, TRUE);
}
