// The one way the programs start a run: a fresh emulated PC, the front-end
// it is shown on, the host run time, and the front-end put away after.
#pragma once
#include <string>

#include "platform/host/pc/machine.h"
#include "platform/host/run/host_system.h"

// How one kind of front-end is brought up around a run and put away.
class FrontendStart {
 public:
  virtual ~FrontendStart() = default;
  // Opens what the front-end shows on; false with the reason when there is none.
  virtual bool Open(std::string& problem) = 0;
  virtual Frontend& frontend() = 0;
  // The adapter's picture as sixel images where the terminal shows them;
  // false where the front-end has no such display.
  virtual bool ShowPixels(const char* /*programName*/) { return false; }
  // The real clock, or the virtual one of a scripted run.
  virtual bool realClock() const { return true; }
  // Just before the run, with the machine made current.
  virtual void Begin(Machine&, HostRun&) {}
  // Just after it, the exit code in run.
  virtual void End(Machine&, HostRun&) {}
};

// A run with nothing to show it on, on the virtual clock, for a procedure
// that never asks for a key (the picture of a whole file).
class HeadlessStart : public FrontendStart {
 public:
  bool Open(std::string&) override { return true; }
  Frontend& frontend() override { return noKeys_; }
  bool realClock() const override { return false; }

 private:
  class NoKeys : public Frontend {
    void NeedKey(Machine&) override;  // a fault of ours: aborts
  } noKeys_;
};

// Runs procedure (RunProgram, or the effects demo) once in a fresh emulated
// PC on start's front-end and returns its exit code. When the front-end
// cannot open, says why on standard error after the program's name and
// returns ExitStatus::NowhereToRun. A prepare given is called once the
// front-end is open, before the run; where it returns false the run does
// not happen, and the exit code is the one it left in run.exitCode.
int RunOnFrontend(const char* programName, FrontendStart& start, HostRun& run, void (*procedure)(),
                  bool (*prepare)(HostRun&) = nullptr);
