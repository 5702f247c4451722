#include "platform/host/frontends/terminal/kitty/kitty_display.h"

#include <cstring>

#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"
#include "platform/host/picture/png_image.h"
#include "platform/host/stop/stop_request.h"

namespace {

constexpr int ImageId = 1;  // the whole picture; bands of it above, from FirstBandId on
constexpr int FirstBandId = 2;
// Beyond this many bands standing, the next change sends the whole picture.
constexpr size_t MostBands = 32;
// Where a band image kept but not shown is placed: under the top band's,
// and under the cells' background colour.
constexpr int HiddenBand = 0;
constexpr int HiddenZ = -(1 << 30) - 1;
// What a signal or crash sends after the reset: the end of a transfer that
// may be open, then every image on the screen (all ours) deleted.
constexpr char EmergencyDelete[] = "\x1b_Gm=0,q=2;\x1b\\\x1b_Ga=d,d=A,q=2\x1b\\";

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

bool KittyDisplay::Start(std::string& problem) {
  depth_ = ColourDepthFromEnvironment();
  AskTerminal(tty_, (std::string(KittyQuery) + SizeQuestions).c_str(), AnswerWaitMs, terminal_,
              typed_);
  // A terminal that does not speak the protocol is no fault: the next
  // display is tried, and its reason is the one told if none shows.
  if (!terminal_.kittyGraphics) {
    problem.clear();
    return false;
  }
  int width = 0, height = 0;
  if (!CellSize(width, height)) {
    problem = "the terminal does not tell the size of its cells in pixels (CSI 16 t)";
    return false;
  }
  tty_.AlsoResetInEmergency(EmergencyDelete);
  return true;
}

// The cells' size: told, or the window's size shared out evenly.
bool KittyDisplay::CellSize(int& width, int& height) const {
  if (terminal_.cellWidth > 0 && terminal_.cellHeight > 0) {
    width = terminal_.cellWidth;
    height = terminal_.cellHeight;
    return true;
  }
  int columns = 0, rows = 0, w = 0, h = 0;
  if (!tty_.Size(columns, rows) || !ScreenPixels(tty_, terminal_, w, h)) return false;
  if (w % columns != 0 || h % rows != 0) return false;
  width = w / columns;
  height = h / rows;
  return width <= LargestCellWidth && height <= LargestCellHeight;
}

// The transfer in flight ends at the end of its current command, and the
// terminal is told the transfer is over; what it shows is then unknown.
std::string KittyDisplay::CutTransfer() {
  std::string rest;
  if (written_ < out_.size()) {
    size_t end = InsideSequence(KittyCommandStart, KittyCommandEnd);
    if (end) rest = out_.substr(written_, end - written_);
    AppendKittyTransferEnd(rest);
    shownValid_ = false;
  }
  return DropInFlight(rest);
}

void KittyDisplay::CheckSize(Machine& machine) {
  bool resized = TakeResize();
  if (sizeKnown_ && !resized) return;
  if (sizeKnown_) {
    Send(CutTransfer());
    AskTerminal(tty_, SizeQuestions, ResizeAnswerWaitMs, terminal_, typed_);
  }
  sizeKnown_ = true;
  int width = 0, height = 0;
  bool known = ScreenPixels(tty_, terminal_, width, height) && CellSize(cellWidth_, cellHeight_);
  LayOut(known, width, height);
  shownValid_ = false;
  composedChanges_ = machine.changes();
}

// The whole picture as our image, the screen around it cleared in the
// border colour.
void KittyDisplay::AppendWhole(const SixelPicture& now) {
  out_ = std::string(TerminalTty::HideCursor) + "\x1b[0m" +
         Background(now.colours[OverscanColour], depth_) + "\x1b[2J";
  DeleteImages(out_);
  std::string png;
  int left = at_.left, top = at_.top, width = 0, height = 0;
  if (fitted_) {
    averaged_ = AreaScale(raster_.pixels(), PictureWidth, PictureHeight, fit_.width, fit_.height);
    left = (at_.width - fit_.width) / 2;
    top = (at_.height - fit_.height) / 2;
    width = fit_.width;
    height = fit_.height;
    AppendRgbPng(averaged_.data(), width, height, png);
  } else {
    width = PictureWidth * at_.scale;
    height = PictureHeight * at_.scale;
    AppendRows(now, 0, PictureHeight);
    AppendIndexedPng(indices_.data(), width, height, now.colours, TextColours, png);
  }
  AppendImage(ImageId, left, top, width, height, png);
  imageShown_ = true;
}

// Image id shown with its top-left corner at pixel (left, top) of the screen.
void KittyDisplay::AppendImage(int id, int left, int top, int width, int height,
                               const std::string& png) {
  KittyPlace place;
  place.offsetX = left % cellWidth_;
  place.offsetY = top % cellHeight_;
  place.z = id - ImageId;  // each band above those before it
  out_ += CursorTo(top / cellHeight_ + 1, left / cellWidth_ + 1);
  AppendKittyShow(id, KittyFormat::Png, width, height, png, place, out_);
}

// The whole picture's images (and the bands above it) deleted, in out.
void KittyDisplay::DeleteWhole(std::string& out) {
  if (imageShown_) AppendKittyDelete(ImageId, out);
  for (const Band& band : bands_) AppendKittyDelete(band.id, out);
  bands_.clear();
  nextBandId_ = FirstBandId;
  imageShown_ = false;
}

// Every image of ours deleted, in out.
void KittyDisplay::DeleteImages(std::string& out) {
  DeleteWhole(out);
  std::vector<uint32_t> ids;
  book_.Forget(ids);
  for (uint32_t id : ids) AppendKittyDelete(id, out);
}

// Band `band` of the picture: its colours (as palette_, in the order of
// their indices, with compact_ the index of each in it) and a hash of its
// dots, those colours and the scale.
uint64_t KittyDisplay::BandContent(const SixelPicture& now, int band) {
  constexpr uint64_t Multiplier = 0x9e3779b97f4a7c15ull;
  const uint8_t* dots = now.dots + (size_t)band * KittyBandDots * PictureWidth;
  size_t count = (size_t)KittyBandDots * PictureWidth;
  bool used[TextColours] = {};
  uint64_t hash = (uint64_t)at_.scale * Multiplier;
  for (size_t i = 0; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, dots + i, 8);
    hash = (hash ^ word) * Multiplier;
    hash ^= hash >> 29;
  }
  for (size_t i = 0; i < count; ++i) used[dots[i] & (TextColours - 1)] = true;
  paletteSize_ = 0;
  for (int c = 0; c < TextColours; ++c) {
    if (!used[c]) continue;
    compact_[c] = (uint8_t)paletteSize_;
    palette_[paletteSize_++] = now.colours[c];
    hash = (hash ^ ((uint64_t)c << 32 | now.colours[c])) * Multiplier;
    hash ^= hash >> 29;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 33);
}

// Where band `band` is shown: its cell's row (from 1) and the offsets in it.
void KittyDisplay::BandPlace(int band, KittyPlace& place, int& row) const {
  int top = at_.top + band * KittyBandDots * at_.scale;
  row = top / cellHeight_ + 1;
  place.offsetX = at_.left % cellWidth_;
  place.offsetY = top % cellHeight_;
  place.errorsWanted = true;
}

// One step of an update; cursorRow is where the cursor is (0: unknown).
void KittyDisplay::AppendBandStep(const SixelPicture& now, const BandStep& step, int& cursorRow) {
  if (step.kind == BandStep::Kind::Unplace) {
    AppendKittyUnplace(step.id, step.placement, out_);
    return;
  }
  if (step.kind == BandStep::Kind::Delete) {
    AppendKittyDelete(step.id, out_);
    return;
  }
  KittyPlace place;
  place.placement = step.placement;
  int row = 0;
  BandPlace(step.kind == BandStep::Kind::Hide ? HiddenBand : step.band, place, row);
  if (step.kind == BandStep::Kind::Hide) place.z = HiddenZ;
  // Up or down in the column the bands start in; the commands leave the
  // cursor where it is.
  if (cursorRow == 0) {
    out_ += CursorTo(row, at_.left / cellWidth_ + 1);
  } else if (row != cursorRow) {
    int by = row > cursorRow ? row - cursorRow : cursorRow - row;
    out_ += "\x1b[" + (by > 1 ? std::to_string(by) : std::string()) + (row > cursorRow ? "B" : "A");
  }
  cursorRow = row;
  if (step.kind != BandStep::Kind::Send) {
    AppendKittyPlace(step.id, place, out_);
    return;
  }
  BandContent(now, step.band);  // its colours
  int first = step.band * KittyBandDots, end = first + KittyBandDots;
  AppendRows(now, first, end);
  for (uint8_t& index : indices_) index = compact_[index & (TextColours - 1)];
  std::string png;
  int width = PictureWidth * at_.scale, height = KittyBandDots * at_.scale;
  AppendIndexedPng(indices_.data(), width, height, palette_, paletteSize_, png);
  AppendKittyShow(step.id, KittyFormat::Png, width, height, png, place, out_);
}

// The picture as band images: those the terminal holds placed where they
// now belong, the others sent. On a screen whose state is unknown, every
// image goes first and the border is cleared; a whole picture shown goes
// once the bands cover it.
void KittyDisplay::AppendBands(const SixelPicture& now) {
  if (!shownValid_) {
    out_ = std::string(TerminalTty::HideCursor) + "\x1b[0m" +
           Background(now.colours[OverscanColour], depth_) + "\x1b[2J";
    DeleteImages(out_);
  }
  std::string after;
  DeleteWhole(after);
  int count = PictureHeight / KittyBandDots;
  contents_.resize((size_t)count);
  for (int band = 0; band < count; ++band) contents_[(size_t)band] = BandContent(now, band);
  steps_.clear();
  book_.Show(contents_.data(), count, steps_);
  int cursorRow = 0;
  for (const BandStep& step : steps_) AppendBandStep(now, step, cursorRow);
  out_ += after;
}

// Picture rows [first, end) as a band image over the picture; the bands it
// covers whole are deleted.
void KittyDisplay::AppendBand(const SixelPicture& now, int first, int end) {
  AppendRows(now, first, end);
  std::string png;
  int width = PictureWidth * at_.scale, height = (end - first) * at_.scale;
  AppendIndexedPng(indices_.data(), width, height, now.colours, TextColours, png);
  Band band{nextBandId_++, first, end};
  AppendImage(band.id, at_.left, at_.top + first * at_.scale, width, height, png);
  size_t kept = 0;
  for (const Band& old : bands_) {
    if (old.first >= first && old.end <= end) {
      AppendKittyDelete(old.id, out_);
    } else {
      bands_[kept++] = old;
    }
  }
  bands_.resize(kept);
  bands_.push_back(band);
}

// Picture rows [first, end) at the scale into indices_; false when stopped.
bool KittyDisplay::AppendRows(const SixelPicture& now, int first, int end) {
  int width = PictureWidth * at_.scale;
  indices_.resize((size_t)width * (end - first) * at_.scale);
  uint8_t* to = indices_.data();
  for (int py = first; py < end; ++py) {
    const uint8_t* dots = now.dots + (size_t)py * PictureWidth;
    uint8_t* line = to;
    for (int x = 0; x < PictureWidth; ++x) {
      std::memset(line + x * at_.scale, dots[x], (size_t)at_.scale);
    }
    to += width;
    for (int k = 1; k < at_.scale; ++k, to += width) std::memcpy(to, line, (size_t)width);
  }
  return true;
}

// The newest picture into out_: as band images; or the whole image, or the
// rows that changed over their part of it (all of them where a colour
// did); false when nothing changed.
bool KittyDisplay::Compose(Machine& machine, bool (*giveUp)()) {
  if (ShowsMachine(machine)) return false;
  if (giveUp && giveUp()) return false;
  raster_.Draw(machine, SteadyPhase);
  SixelPicture now{raster_.dots(), raster_.colours()};
  out_.clear();
  written_ = 0;
  if (terminal_.kittyRefused && !fallBack_) {
    fallBack_ = true;
    shownValid_ = false;
  }
  bool recoloured = shownValid_ && ShownColourChanged(now, shown(), margins());
  if (recoloured && !pacing_.Allow()) return false;
  if (!fallBack_ && !fitted_ && !recoloured) {
    // A whole picture (a fade's last frame) that is still right stays.
    if (!shownValid_ || !imageShown_ ||
        std::memcmp(now.dots, shownDots_.data(), shownDots_.size()) != 0) {
      AppendBands(now);
    }
    Shown(machine, now);
    return !out_.empty();
  }
  bool whole = !shownValid_ || !imageShown_ || fitted_ || bands_.size() >= MostBands || recoloured;
  if (whole) {
    AppendWhole(now);
  } else {
    const uint8_t* before = shownDots_.data();
    auto same = [&](int py) {
      return std::memcmp(now.dots + (size_t)py * PictureWidth, before + (size_t)py * PictureWidth,
                         PictureWidth) == 0;
    };
    int first = 0, end = PictureHeight;
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    if (first < end) AppendBand(now, first, end);
  }
  Shown(machine, now);
  return !out_.empty();
}

void KittyDisplay::Finish(Machine& machine, int exitCode, std::string& out) {
  if (exitCode == 0) {
    out = CutTransfer() + TerminalTty::ClearAll;
    DeleteImages(out);
    out += TerminalTty::ShowCursor;
    return;
  }
  out = out_.substr(written_);
  out_.clear();
  written_ = 0;
  CheckSize(machine);
  pacing_.Release();  // the last picture is never held back
  if (fits_ && Compose(machine, nullptr)) out += out_;
  out_.clear();
  int columns = 0, rows = 0;
  if (!tty_.Size(columns, rows)) rows = 1;
  out += "\x1b[0m" + CursorTo(rows, 1) + TerminalTty::ShowCursor;
}
