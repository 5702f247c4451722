// The emulated adapter's picture on the page's canvas and the page's keys
// as the PC keyboard: a frontend for a run on the real clock in a browser.
// Every wait hands the thread back to the browser, so the page keeps
// drawing and taking events while the program waits.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/pc/machine.h"
#include "platform/host/picture/raster.h"

class WebFrontend : public Frontend {
 public:
  WebFrontend();

  // Shows each frame begun, at the retrace waits.
  void Waiting(Machine& machine) override;
  // Sleeps in the browser until a key comes, showing the blink phases as
  // they change.
  void NeedKey(Machine& machine) override;
  void PollKeys(Machine& machine) override;

  // The screen as the run leaves it, blinking cells and cursor shown.
  void PresentFinal(Machine& machine);

 private:
  void Present(Machine& machine, BlinkPhase phase);
  // Takes the page's queued events: keys go to the keyboard buffer, a new
  // file ends the run.
  void TakeEvents(Machine& machine);
  bool Blinks(Machine& machine);
  void GiveText(Machine& machine);

  Raster raster_;
  Raster probe_;  // for Blinks
  uint64_t blinkCheckedChanges_ = UINT64_MAX;
  bool blinks_ = true;
  std::vector<uint32_t> rgba_;  // the picture as the canvas takes it
  uint64_t presentedFrame_ = UINT64_MAX;
  uint64_t presentedChanges_ = UINT64_MAX;
  int keysGiven_ = 0;                  // keys put in the keyboard buffer this run
  uint64_t textChanges_ = UINT64_MAX;  // the screen's changes when its text was given
};

// The exit code with which a run ends when the page starts another.
constexpr uint8_t ReplacedExitCode = 255;
