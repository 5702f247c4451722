// The terminal display: shows the emulated screen on the controlling
// terminal and feeds the emulated keyboard from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/pc/machine.h"
#include "platform/host/frontends/terminal/terminal_keys.h"
#include "platform/host/frontends/terminal/terminal_presenter.h"
#include "platform/host/frontends/terminal/terminal_tty.h"

// Colour depth and erase behaviour from the environment (COLORTERM, TERM).
ColourDepth ColourDepthFromEnvironment();
bool BackgroundEraseFromEnvironment();

class TerminalDisplay : public Frontend {
 public:
  static constexpr int BeepSpacingMs = 250;

  TerminalDisplay(TerminalTty& tty, ColourDepth depth, bool backgroundErase);

  void Waiting(Machine& machine) override;
  void NeedKey(Machine& machine) override;
  void PollKeys(Machine& machine) override;
  void Beep(Machine& machine) override;

  // The run has ended with exitCode: a normal end leaves the terminal
  // cleared with the cursor at the top left, any other the last picture
  // with the cursor where the emulated one stands and, after it, report.
  // The terminal then gets its mode back.
  void Finish(Machine& machine, int exitCode, const std::string& report);

 private:
  void Present(Machine& machine, bool evenIfUnchanged);
  void CheckSize();
  bool TakeInput(Machine& machine, const std::string& bytes);
  bool ExpireHeldKeys(Machine& machine);
  bool Push(Machine& machine);
  void Send(const std::string& bytes);
  int HeldWaitMs() const;

  TerminalTty& tty_;
  TerminalPresenter presenter_;
  KeyDecoder decoder_;
  TerminalPicture picture_;
  std::vector<uint16_t> keys_;
  std::string out_;
  bool sizeKnown_ = false, fits_ = true;
  bool closed_ = false;
  uint64_t presentedChanges_ = 0;
  bool presented_ = false;
  uint64_t heldSinceNs_ = 0;
  uint64_t lastBeepNs_ = 0;
  bool beeped_ = false;
};
