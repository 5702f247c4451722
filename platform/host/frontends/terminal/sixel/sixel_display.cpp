#include "platform/host/frontends/terminal/sixel/sixel_display.h"

#include <cstring>

#include "platform/host/frontends/terminal/sixel/sixel_scrolling.h"
#include "platform/host/stop/stop_request.h"

namespace {

// Sixel display mode: every image starts at the screen's top-left corner
// and the screen never scrolls for it, so the bottom row can hold pixels.
constexpr char DisplayModeOn[] = "\x1b[?80h";
constexpr char DisplayModeOff[] = "\x1b[?80l";
constexpr char ImageStart[] = "\x1bP";
constexpr const char* ImageEnd = TerminalTty::StringTerminator;
constexpr int DisplayModeSet = 1, DisplayModeReset = 2, DisplayModeFixedReset = 4;

}  // namespace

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
  return ScreenPixels(tty_, terminal_, width, height);
}

// The cut: the image in flight ends at its next row, so that the terminal
// leaves sixel data at once, and what comes after it is dropped; what the
// terminal shows is then unknown.
std::string SixelDisplay::CutImage() {
  std::string rest;
  if (written_ < out_.size()) {
    size_t end = InsideSequence(ImageStart, ImageEnd);
    if (end) {
      size_t data = end - (sizeof TerminalTty::StringTerminator - 1),
             row = out_.find('-', written_);
      if (written_ < data && row < data) {
        rest = out_.substr(written_, row + 1 - written_) + ImageEnd;
      } else {
        rest = out_.substr(written_, end - written_);
      }
    }
    // A band may have left the images at the cursor, a scroll its margins.
    rest += DisplayModeOn;
    if (scrollInFlight_) rest += "\x1b[r";
    shownValid_ = false;
  }
  scrollInFlight_ = false;
  return DropInFlight(rest);
}

void SixelDisplay::EndImageEarly() { SendNow(CutImage()); }

void SixelDisplay::CheckSize(Machine& machine) {
  bool resized = TakeResize();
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
  LayOut(known, width, height);
  // Bands go where the cursor is: the cells' height must be known exactly,
  // and the terminal must let sixel display mode be turned off.
  int columns = 0;
  bandRows_ = 0;
  bandCellHeight_ = 0;
  bool settable =
      terminal_.displayMode == DisplayModeSet || terminal_.displayMode == DisplayModeReset;
  if (settable && tty_.Size(columns, bandRows_)) {
    if (terminal_.cellHeight > 0) {
      bandCellHeight_ = terminal_.cellHeight;
    } else if (terminal_.windowHeight > 0 && terminal_.windowHeight % bandRows_ == 0) {
      bandCellHeight_ = terminal_.windowHeight / bandRows_;
    }
  }
  scrolls_ = bandCellHeight_ > 0 && ScrollsImagesInRegion(terminal_);
  shownValid_ = false;
  composedChanges_ = machine.changes();
  if (!fits_) {
    SendNow(std::string(TerminalTty::ClearAll) + TerminalTty::HideCursor +
            "Make the terminal at least " + std::to_string(PictureWidth) + "x" +
            std::to_string(PictureHeight) + " pixels to see the viewer (it is now " +
            std::to_string(width) + "x" + std::to_string(height) + ").");
  }
}

// The newest picture into out_: the whole of it, or where the terminal's
// cells are known, bands of the cell rows that changed, each an image of its
// own at the cursor, after a scroll of the rows that moved where the
// terminal scrolls its images; false when nothing changed, or when giveUp
// ended the work.
bool SixelDisplay::Compose(Machine& machine, bool (*giveUp)()) {
  if (ShowsMachine(machine)) return false;
  raster_.Draw(machine, SteadyPhase);
  SixelPicture now{raster_.dots(), raster_.colours()};
  out_.clear();
  written_ = 0;
  scrollInFlight_ = false;
  bool made = true;
  bool recoloured = shownValid_ && ShownColourChanged(now, shown(), margins());
  if (recoloured && !pacing_.Allow()) return false;
  if (fitted_) {
    shownValid_ = false;
  } else if (shownValid_ && !recoloured) {
    const uint8_t* before = shownDots_.data();
    if (scrolls_) {
      RegionScroll scroll =
          ChooseRegionScroll(before, now.dots, at_, bandCellHeight_, bandRows_, scrolled_.data());
      if (scroll.rows != 0) {
        out_ = RegionScrollCodes(scroll);
        scrollInFlight_ = true;
        before = scrolled_.data();
      }
    }
    made = AppendBands(now, before, giveUp);
  } else {
    shownValid_ = false;
  }
  if (!shownValid_) {
    // Beyond the images (a terminal smaller in its largest image than in
    // its window) lies the border colour too.
    out_ = std::string(TerminalTty::HideCursor) + DisplayModeOn + "\x1b[0m" +
           Background(now.colours[OverscanColour], depth_) + "\x1b[2J";
    made = fitted_ ? AppendFitted(now, giveUp)
                   : AppendSixelImage(now, at_, 0, at_.height, out_, giveUp);
  }
  if (!made) {
    out_.clear();
    return false;
  }
  Shown(machine, now);
  return !out_.empty();
}

// The picture averaged down to fit_, centred in the border colour, its
// colours the 16 of the picture and, where the terminal has the registers,
// a cube of 6 levels a channel, each pixel the nearest of them.
bool SixelDisplay::AppendFitted(const SixelPicture& now, bool (*giveUp)()) {
  constexpr int Levels = 6, LevelStep = 255 / (Levels - 1);
  averaged_ = AreaScale(raster_.pixels(), PictureWidth, PictureHeight, fit_.width, fit_.height);
  uint32_t palette[TextColours + Levels * Levels * Levels];
  std::memcpy(palette, now.colours, sizeof(uint32_t) * TextColours);
  bool cube = terminal_.colourRegisters >= (int)(sizeof palette / sizeof palette[0]);
  int count = TextColours;
  if (cube) {
    for (int r = 0; r < Levels; ++r) {
      for (int g = 0; g < Levels; ++g) {
        for (int b = 0; b < Levels; ++b) {
          palette[count++] =
              (uint32_t)(r * LevelStep) << 16 | (uint32_t)(g * LevelStep) << 8 | b * LevelStep;
        }
      }
    }
  }
  auto level = [](uint32_t rgb, int shift) {
    return ((int)((rgb >> shift) & 0xFF) * (Levels - 1) + LevelStep / 2) / 255;
  };
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      int c = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
      d += c * c;
    }
    return d;
  };
  fittedPixels_.assign((size_t)at_.width * at_.height, OverscanColour);
  int left = (at_.width - fit_.width) / 2, top = (at_.height - fit_.height) / 2;
  for (int y = 0; y < fit_.height; ++y) {
    for (int x = 0; x < fit_.width; ++x) {
      uint32_t rgb = averaged_[(size_t)y * fit_.width + x];
      int best = 0;
      for (int c = 1; c < TextColours; ++c) {
        if (distance(rgb, palette[c]) < distance(rgb, palette[best])) best = c;
      }
      if (cube) {
        int c = TextColours + (level(rgb, 16) * Levels + level(rgb, 8)) * Levels + level(rgb, 0);
        if (distance(rgb, palette[c]) < distance(rgb, palette[best])) best = c;
      }
      fittedPixels_[(size_t)(top + y) * at_.width + left + x] = (uint8_t)best;
    }
  }
  return AppendIndexedSixelImage(fittedPixels_.data(), at_.width, at_.height, palette, count, out_,
                                 giveUp);
}

// The cell rows whose dots differ from before (what the terminal shows), as
// images drawn at the cursor (sixel display mode off for them); shownValid_
// false where they cannot be placed (cells of unknown height, or a change in
// the last row, where an image at the cursor would scroll the screen).
bool SixelDisplay::AppendBands(const SixelPicture& now, const uint8_t* before, bool (*giveUp)()) {
  int lastRow = -1, firstRow = -1;
  for (int py = 0; py <= PictureHeight; ++py) {
    bool changed = py < PictureHeight && std::memcmp(now.dots + py * PictureWidth,
                                                     before + py * PictureWidth, PictureWidth) != 0;
    if (changed) {
      if (bandCellHeight_ == 0) {
        shownValid_ = false;
        return true;
      }
      int top = (at_.top + py * at_.scale) / bandCellHeight_;
      int bottom = (at_.top + (py + 1) * at_.scale - 1) / bandCellHeight_;
      if (bottom >= bandRows_ - 1) {
        shownValid_ = false;
        return true;
      }
      if (firstRow < 0 || top > lastRow + 1) {
        if (firstRow >= 0 && !AppendBand(now, firstRow, lastRow, giveUp)) return false;
        firstRow = top;
      }
      lastRow = bottom;
    }
  }
  return firstRow < 0 || AppendBand(now, firstRow, lastRow, giveUp);
}

bool SixelDisplay::AppendBand(const SixelPicture& now, int firstRow, int lastRow,
                              bool (*giveUp)()) {
  int top = firstRow * bandCellHeight_, bottom = (lastRow + 1) * bandCellHeight_;
  if (bottom > at_.height) bottom = at_.height;
  out_ += std::string(DisplayModeOff) + "\x1b[" + std::to_string(firstRow + 1) + ";1H";
  if (!AppendSixelImage(now, at_, top, bottom, out_, giveUp)) return false;
  out_ += DisplayModeOn;
  return true;
}

void SixelDisplay::Finish(Machine& machine, int exitCode, std::string& out) {
  if (exitCode == 0) {
    out = CutImage() + TerminalTty::ClearAll + TerminalTty::ShowCursor;
  } else {
    out = out_.substr(written_);
    out_.clear();
    written_ = 0;
    CheckSize(machine);
    // The last picture in full, unless the terminal shows no whole one to
    // add it to and the run is ending on a break.
    pacing_.Release();
    if (fits_ && (shownValid_ || !StopRequested()) && Compose(machine, nullptr)) out += out_;
    out_.clear();
    if (fits_) {
      int columns = 0, rows = 0;
      if (!tty_.Size(columns, rows)) rows = 1;
      out += "\x1b[0m\x1b[" + std::to_string(rows) + ";1H" + TerminalTty::ShowCursor;
    } else {
      out += std::string(TerminalTty::ClearAll) + TerminalTty::ShowCursor;
    }
  }
  if (terminal_.displayMode == DisplayModeReset || terminal_.displayMode == DisplayModeFixedReset) {
    out += DisplayModeOff;
  }
}
