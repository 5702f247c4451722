// A run on the controlling terminal.
#pragma once
#include <memory>

#include "platform/host/frontends/terminal/sixel/sixel_display.h"
#include "platform/host/frontends/terminal/terminal_display.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/programs/frontend_start.h"

class TerminalStart : public FrontendStart {
 public:
  // The adapter's picture as sixel images where the terminal shows them;
  // where it does not, programName says why after the run.
  bool ShowPixels(const char* programName) override {
    pixelsFor_ = programName;
    return true;
  }

  bool Open(std::string& problem) override;
  Frontend& frontend() override { return *display_; }
  // Raw mode and the signal handlers, then the pictures' display if asked
  // for and the terminal shows them; the program's standard output goes
  // out at once unless it is this terminal.
  void Begin(Machine& machine, HostRun& run) override;
  // The terminal handed back, with the standard output written at the end
  // when it is this terminal (written during the run, it would land in the
  // picture and be drawn over).
  void End(Machine& machine, HostRun& run) override;

 private:
  TerminalTty tty_;
  std::unique_ptr<TerminalDisplay> display_;
  const char* pixelsFor_ = nullptr;
  std::unique_ptr<SixelDisplay> pictures_;
  std::string noPictures_;  // why the text display stands in
  bool reportOnTerminal_ = false;
  // What enters and leaves the screen of the run: the alternate screen
  // where terminfo has one, and alternate scrolling (the wheel as Up and
  // Down) in it.
  std::string enterScreen_, leaveScreen_;
  bool alternateScreen_ = false;
};
