// A run in a window (in this header alone, so that only the programs that
// show a window link SDL).
#pragma once
#include <string>

#include "platform/host/frontends/window/window_display.h"
#include "platform/host/programs/frontend_start.h"
#include "platform/host/run/stop_signals.h"

class WindowStart : public FrontendStart {
 public:
  explicit WindowStart(std::string title) : title_(std::move(title)) {}
  bool Open(std::string& problem) override {
    if (window_.Open(title_, problem)) return true;
    problem += "; run it on a graphical display";
    return false;
  }
  Frontend& frontend() override { return window_; }
  // The program's standard output goes out at once: the window is elsewhere.
  // SIGINT, SIGTERM and SIGHUP end the run at once; closing the window and
  // Ctrl+Pause stay Ctrl+Break.
  void Begin(Machine&, HostRun& run) override {
    run.echoStandardOutput = true;
    CatchStopSignals();
  }

 private:
  std::string title_;
  WindowFrontend window_;
};
