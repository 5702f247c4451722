// The terminal display in pixels on a terminal that speaks the kitty
// graphics protocol: the adapter's picture as one image, at the largest
// whole scale that fits (or averaged down where even 1 does not), centred
// in the border colour; after the first picture only the rows that changed
// go out, as a band image above it, a fade's frames as the whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
};
