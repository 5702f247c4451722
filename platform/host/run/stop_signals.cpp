/*
 * Installs one handler for three signals, which does nothing but request a stop.
 */
#include "platform/host/run/stop_signals.h"

#include <signal.h>

#include <cstring>

#include "platform/host/pc/stop_request.h"

namespace {

void OnStopSignal(int) { RequestStop(); }

}  // namespace

void CatchStopSignals() {
  // Comes first, since a signal can arrive once a handler is installed.
  PrepareStopRequests();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int signal : signals) sigaction(signal, &action, nullptr);
}
