// The one way the programs start a run: the first display of a choice that
// opens, a fresh emulated PC on it, the host run time, and the display handed
// back after.
#pragma once
#include <functional>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/run/host_system.h"

// Runs procedure (RunProgram, the effects demo, or an output's own
// procedure, which may hold what it draws into) once in a fresh emulated
// PC on the first of displays that opens, tried in order, and returns its
// exit code. Where an earlier display could not open, says why after the
// run (a later one stood in for it); where none opens, says why the last
// could not and returns ExitStatus::NowhereToRun. Messages begin with
// programName.
int RunOnDisplay(const char* programName, const std::vector<Display*>& displays, HostRun& run,
                 const std::function<void()>& procedure);
