// The emulated adapter's picture on the page's canvas and the page's keys
// as the PC keyboard, through the key path: a display for a run on the real
// clock in a browser.
// Every wait hands the thread back to the browser, so the page keeps
// drawing and taking events while the program waits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/frontends/present_gate.h"
#include "platform/host/picture/raster.h"

class WebDisplay : public Display {
 public:
  WebDisplay();

  bool Open(std::string&) override { return true; }
  const char* name() const override { return "page"; }
  // The page shows the output itself, after the run.
  ProgramOutput programOutput() const override { return ProgramOutput::Kept; }
  // Shows each frame begun, at the retrace waits.
  void Present(Machine& machine, KeyPath& keys) override;
  // Sleeps in the browser until a key comes, showing the blink phases as
  // they change.
  void WaitForKeys(Machine& machine, KeyPath& keys) override;
  void PollKeys(Machine&, KeyPath& keys) override { TakeEvents(keys); }
  // The screen as the run leaves it, blinking cells and cursor shown.
  void End(Machine& machine, const RunEnding&) override;

 private:
  void Draw(Machine& machine, BlinkPhase phase);
  // Takes the page's queued events: keys go to the key path, a new file
  // ends the run.
  void TakeEvents(KeyPath& keys);
  bool Blinks(Machine& machine);
  // Hands the page the screen's text where it changed since the last time.
  void GiveText(Machine& machine);

  Raster raster_;
  Raster probe_;  // for Blinks
  uint64_t blinkCheckedChanges_ = UINT64_MAX;
  bool blinks_ = true;
  std::vector<uint32_t> rgba_;  // the picture as the canvas takes it
  PresentGate presented_;
  uint64_t textChanges_ = UINT64_MAX;  // the screen's changes when its text was given
};

// The exit code with which a run ends when the page starts another.
constexpr uint8_t ReplacedExitCode = 255;
