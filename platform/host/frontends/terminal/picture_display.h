// What the tty's picture displays (sixel, kitty graphics) share on the tty
// base: the terminal's answers, late ones too, taken out of the input; the
// update in flight, which goes out as far as the terminal takes it while
// newer pictures replace the one waiting, so output never blocks the run;
// the bell after it; the pacing of fades; and the note when the picture was
// averaged down to fit. A picture display says how the picture is laid out
// (CheckSize) and made (Compose).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/picture_pacing.h"
#include "platform/host/frontends/terminal/sixel/sixel_image.h"
#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"
#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/tty_display.h"
#include "platform/host/picture/area_fit.h"
#include "platform/host/picture/area_scale.h"
#include "platform/host/picture/raster.h"

// The picture's place on a screen of width x height pixels: the largest
// whole scale that fits, centred; scale 0 when even 1 does not fit.
SixelPlacement PlacePicture(int width, int height);
// The SGR background of the colour rgb (the border around the picture).
std::string Background(uint32_t rgb, ColourDepth depth);

class PictureDisplay : public TtyDisplay {
 public:
  static constexpr int AnswerWaitMs = 1000;
  static constexpr int ResizeAnswerWaitMs = 1000;

  PictureDisplay(TerminalTty& tty, const char* name) : TtyDisplay(tty, name) {}
  std::string NoteAfterRun() const override;

 protected:
  void Present(Machine& machine, KeyPath& keys) override { Pump(machine, keys); }
  bool Paced() const override { return true; }
  bool Busy() const override { return written_ < out_.size(); }
  int PresentDueInMs() const override { return pacing_.DueInMs(); }
  // Late answers (after a resize's wait) are taken as answers, never keys.
  void Filter(std::string& bytes) override;
  void SendBell() override;

  // Lays the picture out for the screen as it is now (at the start, after
  // a resize); sets fits_.
  virtual void CheckSize(Machine& machine) = 0;
  // The newest picture into out_ (written_ 0); false when nothing changed,
  // or when giveUp ended the work.
  virtual bool Compose(Machine& machine, bool (*giveUp)()) = 0;

  // The picture laid out on a screen of width x height pixels (where
  // known): at_, and where even scale 1 does not fit, the size it is
  // averaged down to.
  void LayOut(bool known, int width, int height);
  // Writes what the terminal takes now; once it has taken everything, the
  // newest picture follows.
  void Pump(Machine& machine, KeyPath& keys);
  // Where the sequence from start to its end (a sixel image, a kitty
  // command) that out_ is part way through going out ends, past its end
  // bytes; 0 when out_ is not inside one.
  size_t InsideSequence(const char* start, const char* end) const;
  // The update in flight dropped; rest, what of it still goes out (the end
  // of its sequence), returned.
  std::string DropInFlight(std::string rest) {
    out_.clear();
    written_ = 0;
    return rest;
  }
  // What the terminal shows once it has taken out_: now, from the
  // machine's state as it is.
  void Shown(const Machine& machine, const SixelPicture& now);
  // Whether the terminal shows the machine's picture already.
  bool ShowsMachine(const Machine& machine) const {
    return shownValid_ && machine.changes() == composedChanges_;
  }
  SixelPicture shown() const { return SixelPicture{shownDots_.data(), shownColours_}; }
  bool margins() const {
    return at_.left > 0 || at_.top > 0 || at_.width > PictureWidth * at_.scale ||
           at_.height > PictureHeight * at_.scale;
  }

  SixelTerminal terminal_;
  ColourDepth depth_ = ColourDepth::Palette256;
  std::string typed_;  // keys that came with answers, for the machine
  Raster raster_;
  SixelPlacement at_;
  bool fits_ = true;
  bool fitted_ = false;  // the picture averaged down to fit_
  FittedSize fit_;
  FittedSize scaledTo_;  // the size the picture was last averaged down to
  RecolourPacing pacing_;
  bool sizeKnown_ = false;
  bool shownValid_ = false;  // the terminal's picture is known (shown*)
  std::vector<uint8_t> shownDots_ = std::vector<uint8_t>((size_t)PictureWidth * PictureHeight);
  uint32_t shownColours_[TextColours] = {};
  uint64_t composedChanges_ = 0;
  std::vector<uint32_t> averaged_;  // the picture averaged down to fit_
  // The update in flight: out_ from written_ on is still to go.
  std::string out_;
  size_t written_ = 0;

 private:
  SixelReplyParser replies_;
};
