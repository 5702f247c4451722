#include "platform/host/windows/windows_stop.h"

#include <mmsystem.h>

#include <ctime>

#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"

namespace stop_detail {
volatile sig_atomic_t requested = 0;
}

namespace {

constexpr uint64_t NsPerMs = 1000000u;
// The timer period asked for, so that a wait of a frame (14 ms) ends
// within a millisecond of its time rather than at the default 15.6 ms tick.
// It is asked for at the first such wait, for the rest of the process: a
// run on the virtual clock (a thumbnail, in Explorer's process) never
// waits, and leaves the host's timer as it was.
constexpr UINT TimerPeriodMs = 1;
// How long a console being closed waits for the run to end and hand the
// console back before Windows ends the process.
constexpr DWORD ClosingWaitMs = 3000;
constexpr UINT BreakExitCode = 255;

TerminalSignalActions terminal = {nullptr, nullptr};
volatile LONG stopEvents = 0;

void HandBack() {
  if (terminal.handBack) terminal.handBack();
}

// Runs on a thread of its own, which Windows starts for each event.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // A second one before the run has ended ends the process at once.
      if (InterlockedIncrement(&stopEvents) > 1) {
        HandBack();
        ExitProcess(BreakExitCode);
      }
      RequestStop();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Windows ends the process when this returns: the run has until then.
      RequestStop();
      Sleep(ClosingWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

// An output's handler: every event removes the temporary file at once and
// asks for the stop; a repeated Ctrl+C only asks again. Windows ends the
// process when a close, log-off or shutdown event's handler returns.
void (*abandonOutput)() = nullptr;

BOOL WINAPI OnOutputControl(DWORD event) {
  if (abandonOutput) abandonOutput();
  RequestStop();
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      Sleep(ClosingWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

// A crash hands the console back before the process dies.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  HandBack();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

HANDLE WakeEvent() {
  static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

void PrepareStopRequests() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  WakeEvent();
}

void WakeWaits() { SetEvent(WakeEvent()); }

void RequestStop() {
  stop_detail::requested = 1;
  WakeWaits();
}

// Windows has no self-pipe: the waits watch WakeEvent.
int WakeFd() { return -1; }

void DrainWakes() { ResetEvent(WakeEvent()); }

void ClearStopRequest() {
  stop_detail::requested = 0;
  InterlockedExchange(&stopEvents, 0);
  DrainWakes();
}

// The monotonic clock the PC's clock also reads (pc/clock.cpp), which lies
// above this module.
static uint64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

bool SleepUntil(uint64_t deadlineNs) {
  static bool finerTimer = false;
  if (!finerTimer) {
    finerTimer = true;
    timeBeginPeriod(TimerPeriodMs);
  }
  for (;;) {
    if (StopRequested()) return false;
    uint64_t nowNs = NowNs();
    if (nowNs >= deadlineNs) return true;
    DWORD leftMs = (DWORD)((deadlineNs - nowNs + NsPerMs - 1) / NsPerMs);
    // A wake for anything but a stop is taken here, as the self-pipe's is.
    if (WaitForSingleObject(WakeEvent(), leftMs) == WAIT_OBJECT_0 && !StopRequested()) {
      DrainWakes();
    }
  }
}

void CatchStopSignals() {
  PrepareStopRequests();
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void CatchOutputSignals(void (*abandon)()) {
  PrepareStopRequests();
  abandonOutput = abandon;
  SetConsoleCtrlHandler(OnOutputControl, TRUE);
}

void CatchTerminalSignals(const TerminalSignalActions& actions) {
  terminal = actions;
  SetUnhandledExceptionFilter(OnCrash);
}

void ReleaseSignals() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  SetConsoleCtrlHandler(OnOutputControl, FALSE);
  abandonOutput = nullptr;
  SetUnhandledExceptionFilter(nullptr);
  terminal = {nullptr, nullptr};
  InterlockedExchange(&stopEvents, 0);
}

// The console tells its display of a resize in its input (console_tty.cpp).
bool TakeResize() { return false; }
