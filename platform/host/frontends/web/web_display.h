// The emulated adapter's picture on the page's canvas and the page's keys
// as the PC keyboard, through the run's input queue: a display for a run on
// the real clock in a browser. Every wait hands the thread back to the
// browser, so the page keeps drawing and taking events while the program
// waits. The find prompt is drawn on the canvas, as in the window; the
// screen's text, with its links, goes to the page's text layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/pixel/pixel_display.h"

class WebDisplay : public PixelDisplay {
 public:
  WebDisplay();

  bool Open(std::string&) override { return true; }
  const char* name() const override { return "page"; }
  // The page shows the output itself, after the run.
  ProgramOutput programOutput() const override { return ProgramOutput::Kept; }
  // The screen as the run leaves it, blinking cells and cursor shown.
  void End(Machine& machine, const RunEnding& ending) override;

 protected:
  void PutDots(bool fresh) override;
  // Takes the page's queued events: keys go to the key path, a new file
  // ends the run; waits first for one, where waitMs is not 0.
  void TakeEvents(KeyPath& keys, int waitMs) override;
  // Hands the page the screen's text and tells it a key is awaited.
  void BeforeSleep(Machine& machine, KeyPath& keys) override;

 private:
  void TakeQueued(KeyPath& keys);
  // Hands the page the screen's text where it changed since the last time.
  void GiveText(Machine& machine);

  std::vector<uint32_t> rgba_;         // the picture as the canvas takes it
  uint64_t textChanges_ = UINT64_MAX;  // the screen's changes when its text was given
  std::string prompt_;                 // the find prompt last given to the page
};
