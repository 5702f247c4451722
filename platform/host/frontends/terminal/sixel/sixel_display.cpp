#include "platform/host/frontends/terminal/sixel/sixel_display.h"

#include <cstring>

namespace {

constexpr char HideCursor[] = "\x1b[?25l";
constexpr char ShowCursor[] = "\x1b[?25h";
// Sixel display mode: every image starts at the screen's top-left corner
// and the screen never scrolls for it, so the bottom row can hold pixels.
constexpr char DisplayModeOn[] = "\x1b[?80h";
constexpr char DisplayModeOff[] = "\x1b[?80l";
constexpr char ImageEnd[] = "\x1b\\";
constexpr int DisplayModeReset = 2, DisplayModeFixedReset = 4;
constexpr int ResizeAnswerWaitMs = 1000;

std::string Background(uint32_t rgb, ColourDepth depth) {
  uint32_t colour = depth == ColourDepth::TrueColour
                        ? rgb
                        : Nearest256((uint8_t)(rgb >> 16), (uint8_t)(rgb >> 8), (uint8_t)rgb);
  std::string sgr = "\x1b[";
  AppendSgrColour(true, colour, depth, sgr);
  return sgr + "m";
}

}  // namespace

SixelPlacement PlacePicture(int width, int height) {
  SixelPlacement at;
  at.width = width;
  at.height = height;
  int across = width / PictureWidth, down = height / PictureHeight;
  at.scale = across < down ? across : down;
  if (at.scale < 0) at.scale = 0;
  at.left = (width - PictureWidth * at.scale) / 2;
  at.top = (height - PictureHeight * at.scale) / 2;
  return at;
}

bool SixelDisplay::Start(std::string& problem) {
  depth_ = ColourDepthFromEnvironment();
  AskTerminal(tty_, SixelQuestions, AnswerWaitMs, terminal_, typed_);
  int width = 0, height = 0;
  problem = SixelProblem(terminal_, tty_.PixelSize(width, height));
  if (!problem.empty()) return false;
  if (terminal_.displayMode == DisplayModeReset || terminal_.displayMode == DisplayModeFixedReset) {
    tty_.AlsoResetInEmergency(DisplayModeOff);
  }
  return true;
}

void SixelDisplay::SendNow(const std::string& bytes) { Send(bytes); }

bool SixelDisplay::SizeInPixels(int& width, int& height) {
  int columns = 0, rows = 0;
  bool cells = tty_.Size(columns, rows);
  if (cells && terminal_.cellWidth > 0 && terminal_.cellHeight > 0) {
    width = columns * terminal_.cellWidth;
    height = rows * terminal_.cellHeight;
  } else if (terminal_.windowWidth > 0 && terminal_.windowHeight > 0) {
    width = terminal_.windowWidth;
    height = terminal_.windowHeight;
  } else if (!tty_.PixelSize(width, height)) {
    return false;
  }
  // Beyond its largest image the terminal shows nothing of ours.
  if (terminal_.largestWidth > 0 && terminal_.largestWidth < width) width = terminal_.largestWidth;
  if (terminal_.largestHeight > 0 && terminal_.largestHeight < height) {
    height = terminal_.largestHeight;
  }
  return true;
}

// The cut: the image in flight ends at its next row, so that the terminal
// leaves sixel data at once; what it shows is then unknown.
void SixelDisplay::EndImageEarly() {
  if (written_ < out_.size()) {
    size_t end = out_.size();
    if (written_ <= imageStart_) {
      end = imageStart_;
    } else if (written_ < imageEnd_) {
      size_t row = out_.find('-', written_);
      end = row != std::string::npos && row < imageEnd_ ? row + 1 : imageEnd_;
    }
    std::string rest = out_.substr(written_, end - written_);
    if (written_ > imageStart_ && written_ < imageEnd_ && end < imageEnd_) rest += ImageEnd;
    SendNow(rest);
    shownValid_ = false;
  }
  out_.clear();
  written_ = imageStart_ = imageEnd_ = 0;
}

// New cell sizes among late answers lay the picture out again.
void SixelDisplay::Filter(std::string& bytes) {
  std::string keys;
  for (char b : bytes) replies_.Feed((uint8_t)b, terminal_, keys);
  replies_.EndOfRead(keys);
  bytes.swap(keys);
}

void SixelDisplay::CheckSize(Machine& machine) {
  bool resized = tty_.TakeResize();
  bool cellsChanged =
      terminal_.cellWidth != layoutCellWidth_ || terminal_.cellHeight != layoutCellHeight_;
  if (sizeKnown_ && !resized && !cellsChanged) return;
  if (sizeKnown_) {
    // The cells may have changed with the window: ask again.
    EndImageEarly();
    if (resized) AskTerminal(tty_, SizeQuestions, ResizeAnswerWaitMs, terminal_, typed_);
  }
  sizeKnown_ = true;
  layoutCellWidth_ = terminal_.cellWidth;
  layoutCellHeight_ = terminal_.cellHeight;
  int width = 0, height = 0;
  bool known = SizeInPixels(width, height);
  at_ = PlacePicture(known ? width : 0, known ? height : 0);
  fits_ = at_.scale > 0;
  shownValid_ = false;
  composedChanges_ = machine.changes();
  if (!fits_) {
    SendNow(std::string(TerminalTty::ClearAll) + HideCursor + "Make the terminal at least " +
            std::to_string(PictureWidth) + "x" + std::to_string(PictureHeight) +
            " pixels to see the viewer (it is now " + std::to_string(width) + "x" +
            std::to_string(height) + ").");
  }
}

// The newest picture into out_, only what differs from what the terminal
// will show; false when nothing does.
bool SixelDisplay::Compose(Machine& machine) {
  if (shownValid_ && machine.changes() == composedChanges_) return false;
  composedChanges_ = machine.changes();
  raster_.Draw(machine, SteadyPhase);
  SixelPicture now{raster_.dots(), raster_.colours()};
  bool margins = at_.left > 0 || at_.top > 0 || at_.width > PictureWidth * at_.scale ||
                 at_.height > PictureHeight * at_.scale;
  if (shownValid_ && margins && now.colours[OverscanColour] != shownColours_[OverscanColour]) {
    shownValid_ = false;
  }
  out_.clear();
  written_ = 0;
  if (!shownValid_) {
    // Beyond the images (a terminal smaller in its largest image than in
    // its window) lies the border colour too.
    out_ = std::string(HideCursor) + DisplayModeOn + "\x1b[0m" +
           Background(now.colours[OverscanColour], depth_) + "\x1b[2J";
    imageStart_ = out_.size();
    AppendSixelImage(now, nullptr, at_, out_);
  } else {
    SixelPicture shown{shownDots_.data(), shownColours_};
    imageStart_ = 0;
    AppendSixelImage(now, &shown, at_, out_);
  }
  imageEnd_ = out_.size();
  std::memcpy(shownDots_.data(), now.dots, shownDots_.size());
  std::memcpy(shownColours_, now.colours, sizeof shownColours_);
  shownValid_ = true;
  return !out_.empty();
}

// Writes what the terminal takes now; once it has taken everything, the
// newest picture follows.
void SixelDisplay::Pump(Machine& machine, KeyPath& keys) {
  if (!typed_.empty()) {
    std::string typed;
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
      if (written_ < out_.size()) return;
    }
    if (!Compose(machine)) return;
  }
}

void SixelDisplay::Ring() {
  if (written_ < out_.size()) {
    out_ += "\a";  // after the image in flight, never inside it
  } else {
    SendNow("\a");
  }
}

void SixelDisplay::Finish(Machine& machine, int exitCode, std::string& out) {
  if (exitCode == 0) {
    EndImageEarly();
    out = std::string(TerminalTty::ClearAll) + ShowCursor;
  } else {
    SendNow(out_.substr(written_));
    out_.clear();
    written_ = 0;
    CheckSize(machine);
    if (fits_) {
      Compose(machine);
      out = out_;
      out_.clear();
      int columns = 0, rows = 0;
      if (!tty_.Size(columns, rows)) rows = 1;
      out += "\x1b[0m\x1b[" + std::to_string(rows) + ";1H" + ShowCursor;
    } else {
      out = std::string(TerminalTty::ClearAll) + ShowCursor;
    }
  }
  if (terminal_.displayMode == DisplayModeReset || terminal_.displayMode == DisplayModeFixedReset) {
    out += DisplayModeOff;
  }
}
