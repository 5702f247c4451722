// The terminal display in pixels: the adapter's picture (the raster of the
// window and the PNG files) as sixel images on a terminal that shows them,
// keys as in the text display. Output never blocks the run: while the
// terminal has not taken the last image, newer pictures replace the one
// waiting, and when the terminal is free it gets the newest.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/sixel/sixel_image.h"
#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"
#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/pc/machine.h"
#include "platform/host/picture/area_fit.h"
#include "platform/host/picture/raster.h"

// The picture's place on a screen of width x height pixels: the largest
// whole scale that fits, centred; scale 0 when even 1 does not fit.
SixelPlacement PlacePicture(int width, int height);

class SixelDisplay : public Frontend {
 public:
  static constexpr int AnswerWaitMs = 1000;

  // terminal: what it said (SixelProblem found nothing); typed: keys that
  // came with the answers.
  SixelDisplay(TerminalTty& tty, const SixelTerminal& terminal, ColourDepth depth,
               const std::string& typed);

  void Waiting(Machine& machine) override;
  void NeedKey(Machine& machine) override;
  void PollKeys(Machine& machine) override;
  void Beep(Machine& machine) override;

  // The run has ended: a normal end leaves the terminal cleared, any other
  // the last picture with, below it, report. The terminal then gets its
  // modes back.
  void Finish(Machine& machine, int exitCode, const std::string& report);

  // The size the picture was last shown at where the terminal was too
  // small for it at scale 1; 0x0 where it never was.
  FittedSize scaledTo() const { return scaledTo_; }

  // Bytes sent so far, for measurements.
  uint64_t sent() const { return sent_; }

 private:
  bool TakeInput(Machine& machine, const std::string& bytes);
  void CheckSize(Machine& machine);
  void Pump(Machine& machine);
  bool Compose(Machine& machine, bool (*giveUp)());
  bool AppendFitted(const SixelPicture& now, bool (*giveUp)());
  bool ShownColourChanged(const SixelPicture& now) const;
  bool AppendBands(const SixelPicture& now, bool (*giveUp)());
  bool AppendBand(const SixelPicture& now, int firstRow, int lastRow, bool (*giveUp)());
  std::string CutImage();
  void EndImageEarly();
  void SendNow(const std::string& bytes);
  bool SizeInPixels(int& width, int& height);

  TerminalTty& tty_;
  SixelTerminal terminal_;
  ColourDepth depth_;
  SixelReplyParser replies_;  // late answers never reach the keys
  TerminalInput input_;
  BellSpacing bell_;
  std::string typed_;  // keys that came with replies, for the machine
  Raster raster_;
  SixelPlacement at_;
  bool sizeKnown_ = false, fits_ = true;
  int layoutCellWidth_ = 0, layoutCellHeight_ = 0;  // the cells the layout was made for
  bool closed_ = false;
  // What the terminal shows once it has taken out_.
  bool shownValid_ = false;
  std::vector<uint8_t> shownDots_;
  uint32_t shownColours_[TextColours] = {};
  uint64_t composedChanges_ = 0;
  bool fitted_ = false;  // the picture averaged down to fit_
  FittedSize fit_, scaledTo_;
  std::vector<uint32_t> averaged_;
  std::vector<uint8_t> fittedPixels_;
  int bandRows_ = 0, bandCellHeight_ = 0;  // the cells bands are placed by; 0: none
  // The update in flight: out_ from written_ on is still to go.
  std::string out_;
  size_t written_ = 0;
  uint64_t sent_ = 0;
};

// Asks the terminal (in raw mode) about its pictures: the display when it
// shows them, else null with the reason in problem.
std::unique_ptr<SixelDisplay> OpenSixelDisplay(TerminalTty& tty, ColourDepth depth,
                                               std::string& problem);
