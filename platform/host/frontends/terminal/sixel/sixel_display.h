// The terminal display in pixels: the adapter's picture (the raster of the
// window and the PNG files) as sixel images on a terminal that shows them,
// on the picture displays' base.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/picture_display.h"

class SixelDisplay : public PictureDisplay {
 public:
  explicit SixelDisplay(TerminalTty& tty) : PictureDisplay(tty, "sixel") {}

 private:
  // Asks the terminal about its pictures: false with the reason where it
  // shows none.
  bool Start(std::string& problem) override;
  void Finish(Machine& machine, int exitCode, std::string& out) override;
  void CheckSize(Machine& machine) override;
  bool Compose(Machine& machine, bool (*giveUp)()) override;
  bool AppendFitted(const SixelPicture& now, bool (*giveUp)());
  bool AppendBands(const SixelPicture& now, const uint8_t* before, bool (*giveUp)());
  bool AppendBand(const SixelPicture& now, int firstRow, int lastRow, bool (*giveUp)());
  std::string CutImage();
  void EndImageEarly();
  void SendNow(const std::string& bytes);
  bool SizeInPixels(int& width, int& height);

  int layoutCellWidth_ = 0, layoutCellHeight_ = 0;  // the cells the layout was made for
  std::vector<uint8_t> fittedPixels_;
  int bandRows_ = 0, bandCellHeight_ = 0;  // the cells bands are placed by; 0: none
  bool scrolls_ = false;                   // the terminal's images scroll with its text in a region
  bool scrollInFlight_ = false;            // out_ holds a region scroll
  std::vector<uint8_t> scrolled_ = std::vector<uint8_t>((size_t)PictureWidth * PictureHeight);
};
