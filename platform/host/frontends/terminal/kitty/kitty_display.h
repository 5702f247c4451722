// The terminal display in pixels on a terminal that speaks the kitty
// graphics protocol: the adapter's picture at the largest whole scale that
// fits, centred in the border colour, as one image per text row (band) that
// the terminal keeps (kitty_bands.h): a scroll moves the bands' placements
// and sends only the new ones. A fade's frames go out as whole pictures, as
// does the picture averaged down where even scale 1 does not fit. Where the
// terminal answers a band's image or placement with an error, the rest of
// the run sends the whole picture, then the rows that changed as a band
// image above it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/kitty/kitty_bands.h"
#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"
#include "platform/host/frontends/terminal/picture_display.h"

class KittyDisplay : public PictureDisplay {
 public:
  explicit KittyDisplay(TerminalTty& tty) : PictureDisplay(tty, "kitty graphics") {}

 private:
  bool Start(std::string& problem) override;
  void Finish(Machine& machine, int exitCode, std::string& out) override;
  void CheckSize(Machine& machine) override;
  bool Compose(Machine& machine, bool (*giveUp)()) override;
  void AppendWhole(const SixelPicture& now);
  void AppendBands(const SixelPicture& now);
  void AppendBandStep(const SixelPicture& now, const BandStep& step, int& cursorRow);
  uint64_t BandContent(const SixelPicture& now, int band);
  void BandPlace(int band, KittyPlace& place, int& row) const;
  void DeleteWhole(std::string& out);
  bool AppendRows(const SixelPicture& now, int first, int end);
  void AppendBand(const SixelPicture& now, int first, int end);
  void AppendImage(int id, int left, int top, int width, int height, const std::string& png);
  void DeleteImages(std::string& out);
  std::string CutTransfer();
  bool CellSize(int& width, int& height) const;

  int cellWidth_ = 0, cellHeight_ = 0;
  std::vector<uint8_t> indices_;  // the scaled rows being sent
  bool imageShown_ = false;       // the terminal holds our image
  // The bands shown over it: picture rows [first, end).
  struct Band {
    int id, first, end;
  };
  std::vector<Band> bands_;
  int nextBandId_ = 2;
  // The text rows' images the terminal holds, and where it shows them.
  KittyBandBook book_{2 * (PictureHeight / KittyBandDots)};
  bool fallBack_ = false;  // the terminal refused a band: whole pictures for the rest of the run
  std::vector<uint64_t> contents_;
  std::vector<BandStep> steps_;
  uint8_t compact_[TextColours] = {};  // the band being sent: its colours' indices in palette_
  uint32_t palette_[TextColours] = {};
  int paletteSize_ = 0;
};
