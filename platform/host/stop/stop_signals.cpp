#include "platform/host/stop/stop_signals.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

#include "platform/host/stop/stop_request.h"

namespace {

// Set before the handlers are installed.
TerminalSignalActions terminal = {nullptr, nullptr};
volatile sig_atomic_t stopSignals = 0;
volatile sig_atomic_t resized = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal that ends the process by default: crashes and the like.
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                                SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,
                                SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM};

// Those of them that end an output's run as a stop: each asks for the
// process to end, none is a fault of ours.
constexpr int OutputEndSignals[] = {SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
void (*abandonOutput)() = nullptr;

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void HandBack() {
  if (terminal.handBack) terminal.handBack();
}

// Takes the signal's default action (dying, or stopping) as if it had not been caught.
void RaiseUncaught(int signal) {
  Install(signal, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void OnStopSignal(int signal) {
  stopSignals = stopSignals + 1;
  if (stopSignals > 1) {
    HandBack();
    RaiseUncaught(signal);
    return;
  }
  RequestStop();
}

void OnOutputStop(int) { RequestStop(); }

void OnOutputCrash(int signal) {
  if (abandonOutput) abandonOutput();
  RaiseUncaught(signal);
}

void OnFatal(int signal) {
  HandBack();
  RaiseUncaught(signal);
}

void OnResize(int) {
  resized = 1;
  WakeWaits();
}

void TakeAgain() {
  if (terminal.takeAgain) terminal.takeAgain();
  resized = 1;
  WakeWaits();
}

void OnContinue(int) {
  int saved = errno;
  TakeAgain();
  errno = saved;
}

// Ctrl+Z: the terminal goes back to its mode while we are stopped.
void OnSuspend(int) {
  int saved = errno;
  HandBack();
  RaiseUncaught(SIGTSTP);
  // Continued.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  Install(SIGTSTP, OnSuspend, 0);
  TakeAgain();
  errno = saved;
}

// A closed standard output must fail the report's write, not end us with
// the terminal in raw mode.
struct Caught {
  int signal;
  void (*handler)(int);
};
const Caught TerminalOnly[] = {
    {SIGWINCH, OnResize}, {SIGCONT, OnContinue}, {SIGTSTP, OnSuspend}, {SIGPIPE, SIG_IGN}};

}  // namespace

void CatchStopSignals() {
  PrepareStopRequests();
  stopSignals = 0;
  for (int s : StopSignals) Install(s, OnStopSignal, 0);
}

namespace {

// Whether the process was started with signal ignored (nohup's SIGHUP, a
// SIGXFSZ a caller wants as a failed write): it stays ignored.
bool StartedIgnored(int signal) {
  struct sigaction found;
  return sigaction(signal, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

}  // namespace

void CatchOutputSignals(void (*abandon)()) {
  PrepareStopRequests();
  abandonOutput = abandon;
  for (int s : StopSignals) {
    if (!StartedIgnored(s)) Install(s, OnOutputStop, 0);
  }
  for (int s : OutputEndSignals) {
    if (!StartedIgnored(s)) Install(s, OnOutputStop, 0);
  }
  for (int s : CrashSignals) Install(s, OnOutputCrash, SA_RESETHAND);
}

void CatchTerminalSignals(const TerminalSignalActions& actions) {
  PrepareStopRequests();
  terminal = actions;
  for (int s : FatalSignals)
    Install(s, OnFatal, (int)SA_RESETHAND);  // unsigned in some C libraries
  for (const Caught& c : TerminalOnly) Install(c.signal, c.handler, 0);
}

void ReleaseSignals() {
  for (int s : StopSignals) Install(s, SIG_DFL, 0);
  for (int s : FatalSignals) Install(s, SIG_DFL, 0);
  for (const Caught& c : TerminalOnly) Install(c.signal, SIG_DFL, 0);
  terminal = {nullptr, nullptr};
  abandonOutput = nullptr;
}

bool TakeResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}
