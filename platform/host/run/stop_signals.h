// SIGINT, SIGTERM and SIGHUP as stop requests (pc/stop_request.h), for a
// program that has no terminal to hand back: each ends the run at once with
// exit code 255.
#pragma once

void CatchStopSignals();
