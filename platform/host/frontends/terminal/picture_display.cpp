/*
 * Places the picture on the screen and moves updates to the terminal without waiting for it. Pump
 * writes out_ from written_ on, and asks Compose for a newer picture only once all of it is taken.
 * Shown records what the terminal will then hold, for later pictures to be compared with.
 */
#include "platform/host/frontends/terminal/picture_display.h"

#include <cstring>

#include "platform/host/stop/stop_request.h"

std::string Background(uint32_t rgb, ColourDepth depth) {
  uint32_t colour = depth == ColourDepth::TrueColour
                        ? rgb
                        : Nearest256((uint8_t)(rgb >> 16), (uint8_t)(rgb >> 8), (uint8_t)rgb);
  std::string sgr = "\x1b[";
  AppendSgrColour(true, colour, depth, sgr);
  return sgr + "m";
}

SixelPlacement PlacePicture(int width, int height) {
  SixelPlacement at;
  at.width = width;
  at.height = height;
  // The tighter direction decides: room for three pictures across and two down gives scale 2.
  int across = width / PictureWidth, down = height / PictureHeight;
  at.scale = across < down ? across : down;
  if (at.scale < 0) at.scale = 0;
  at.left = (width - PictureWidth * at.scale) / 2;
  at.top = (height - PictureHeight * at.scale) / 2;
  return at;
}

std::string PictureDisplay::NoteAfterRun() const {
  // LayOut sets scaledTo_ and never clears it, so the note stays after the window has grown.
  if (scaledTo_.width == 0) return std::string();
  return "the terminal was smaller than the picture's " + std::to_string(PictureWidth) + "x" +
         std::to_string(PictureHeight) + " pixels; showed it scaled down to " +
         std::to_string(scaledTo_.width) + "x" + std::to_string(scaledTo_.height) +
         " by area averaging";
}

void PictureDisplay::LayOut(bool known, int width, int height) {
  // An unknown size counts as 0x0, which leaves fits_ false and keeps Pump from sending pictures.
  at_ = PlacePicture(known ? width : 0, known ? height : 0);
  fitted_ = known && at_.scale == 0 && width > 0 && height > 0;
  if (fitted_) {
    fit_ = FitInside(width, height);
    scaledTo_ = fit_;
  }
  fits_ = at_.scale > 0 || fitted_;
}

void PictureDisplay::Shown(const Machine& machine, const SixelPicture& now) {
  composedChanges_ = machine.changes();
  std::memcpy(shownDots_.data(), now.dots, shownDots_.size());
  std::memcpy(shownColours_, now.colours, sizeof shownColours_);
  shownValid_ = true;
}

void PictureDisplay::Filter(std::string& bytes) {
  std::string keys;
  for (char b : bytes) replies_.Feed((uint8_t)b, terminal_, keys);
  replies_.EndOfRead(keys);
  bytes.swap(keys);
}

void PictureDisplay::Pump(Machine& machine, KeyPath& keys) {
  if (!typed_.empty()) {
    std::string typed;
    // Emptied before the keys are handed on, so none is taken twice.
    typed.swap(typed_);
    TakeBytes(typed, keys);
  }
  CheckSize(machine);
  while (!closed() && fits_) {
    if (written_ < out_.size()) {
      long n = tty_.WriteSome(out_.data() + written_, out_.size() - written_);
      if (n < 0) {
        MarkClosed();
        return;
      }
      written_ += (size_t)n;
      // The terminal is full for now; the next Pump goes on from written_.
      if (written_ < out_.size()) return;
    }
    if (!Compose(machine, StopRequested)) return;
  }
}

void PictureDisplay::SendBell() {
  if (written_ < out_.size()) {
    out_ += "\a";  // after the picture in flight, never inside it
  } else {
    Send("\a");
  }
}

size_t PictureDisplay::InsideSequence(const char* start, const char* end) const {
  if (written_ >= out_.size()) return 0;
  // The last start at or before written_. For a sequence in bytes 10 to 49, written_ from 11 to 49
  // gives 50; at 10 nothing of it has gone out, and at 50 it is complete, so both give 0.
  size_t from = out_.rfind(start, written_);
  if (from == std::string::npos) return 0;
  size_t to = out_.find(end, from);
  if (to == std::string::npos) return 0;
  to += std::strlen(end);
  return written_ > from && written_ < to ? to : 0;
}
