// The terminal display in pixels: the adapter's picture (the raster of the
// window and the PNG files) as sixel images on a terminal that shows them,
// on the tty base. Output never blocks the run: while the
// terminal has not taken the last image, newer pictures replace the one
// waiting, and when the terminal is free it gets the newest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/sixel/sixel_image.h"
#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"
#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/tty_display.h"
#include "platform/host/picture/raster.h"

// The picture's place on a screen of width x height pixels: the largest
// whole scale that fits, centred; scale 0 when even 1 does not fit.
SixelPlacement PlacePicture(int width, int height);

class SixelDisplay : public TtyDisplay {
 public:
  static constexpr int AnswerWaitMs = 1000;

  explicit SixelDisplay(TerminalTty& tty) : TtyDisplay(tty, "sixel") {}

 private:
  // Output never blocks; the terminal is asked about its pictures first,
  // and shows none where it does not answer for them (Start false).
  bool Paced() const override { return true; }
  bool Busy() const override { return written_ < out_.size(); }
  void Show(Machine& machine, KeyPath& keys) override { Pump(machine, keys); }
  bool Start(std::string& problem) override;
  // Late answers (after a resize's wait) are taken as answers, never keys.
  void Filter(std::string& bytes) override;
  void Ring() override;
  void Finish(Machine& machine, int exitCode, std::string& out) override;

  void CheckSize(Machine& machine);
  void Pump(Machine& machine, KeyPath& keys);
  bool Compose(Machine& machine);
  void EndImageEarly();
  void SendNow(const std::string& bytes);
  bool SizeInPixels(int& width, int& height);

  SixelTerminal terminal_;
  ColourDepth depth_ = ColourDepth::Palette256;
  SixelReplyParser replies_;  // late answers never reach the keys
  std::string typed_;         // keys that came with replies, for the machine
  Raster raster_;
  SixelPlacement at_;
  bool sizeKnown_ = false, fits_ = true;
  int layoutCellWidth_ = 0, layoutCellHeight_ = 0;  // the cells the layout was made for
  // What the terminal shows once it has taken out_.
  bool shownValid_ = false;
  std::vector<uint8_t> shownDots_ = std::vector<uint8_t>((size_t)PictureWidth * PictureHeight);
  uint32_t shownColours_[TextColours] = {};
  uint64_t composedChanges_ = 0;
  // The update in flight: out_ from written_ on is still to go; the image
  // in it lies between imageStart_ and imageEnd_.
  std::string out_;
  size_t written_ = 0;
  size_t imageStart_ = 0, imageEnd_ = 0;
};
