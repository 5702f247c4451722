// The terminal display in pixels on a terminal that speaks the kitty
// graphics protocol: the adapter's picture as one image, at the largest
// whole scale that fits (or averaged down where even 1 does not), centred
// in the border colour; after the first picture only the rows that changed
// go out, as a band image above it, a fade's frames as the whole. Output never
// blocks the run: while the terminal has not taken the last update, newer
// pictures replace the one waiting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/picture_pacing.h"
#include "platform/host/frontends/terminal/sixel/sixel_display.h"
#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"
#include "platform/host/frontends/terminal/tty_display.h"
#include "platform/host/picture/area_fit.h"
#include "platform/host/picture/raster.h"

class KittyDisplay : public TtyDisplay {
 public:
  static constexpr int AnswerWaitMs = 1000;

  explicit KittyDisplay(TerminalTty& tty) : TtyDisplay(tty) {}
  const char* name() const override { return "kitty graphics"; }
  std::string AfterRunNote() const override;

 private:
  bool Start(std::string& problem) override;
  void Show(Machine& machine, KeyPath& keys) override { Pump(machine, keys); }
  bool Paced() const override { return true; }
  bool Busy() const override { return written_ < out_.size(); }
  int ShowDueInMs() const override { return pacing_.DueInMs(); }
  void Filter(std::string& bytes) override;
  void Ring() override;
  void Finish(Machine& machine, int exitCode, std::string& out) override;

  void CheckSize(Machine& machine);
  void Pump(Machine& machine, KeyPath& keys);
  bool Compose(Machine& machine);
  void AppendWhole(const SixelPicture& now);
  bool AppendRows(const SixelPicture& now, int first, int end);
  void AppendBand(const SixelPicture& now, int first, int end);
  void AppendImage(int id, int left, int top, int width, int height, const std::string& png);
  void DeleteImages(std::string& out);
  std::string CutTransfer();
  bool CellSize(int& width, int& height) const;

  SixelTerminal terminal_;
  ColourDepth depth_ = ColourDepth::Palette256;
  SixelReplyParser replies_;  // late answers never reach the keys
  std::string typed_;         // keys that came with replies
  Raster raster_;
  SixelPlacement at_;
  int cellWidth_ = 0, cellHeight_ = 0;
  bool sizeKnown_ = false, fits_ = true;
  bool fitted_ = false;  // the picture averaged down to fit_
  FittedSize fit_, scaledTo_;
  std::vector<uint32_t> averaged_;
  std::vector<uint8_t> indices_;  // the scaled rows being sent
  bool imageShown_ = false;       // the terminal holds our image
  // The bands shown over it: picture rows [first, end).
  struct Band {
    int id, first, end;
  };
  std::vector<Band> bands_;
  int nextBandId_ = 2;
  // What the terminal shows once it has taken out_.
  bool shownValid_ = false;
  std::vector<uint8_t> shownDots_ = std::vector<uint8_t>((size_t)PictureWidth * PictureHeight);
  uint32_t shownColours_[TextColours] = {};
  uint64_t composedChanges_ = 0;
  RecolourPacing pacing_;
  // The update in flight: out_ from written_ on is still to go.
  std::string out_;
  size_t written_ = 0;
};
