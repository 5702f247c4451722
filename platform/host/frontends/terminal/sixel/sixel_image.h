// The adapter's picture as sixel images: the 16 text colours as colour
// registers 0-15, the picture scaled by a whole number and placed anywhere
// on the screen, and after the first image only the dots that changed.
#pragma once
#include <cstdint>
#include <string>

// An 8-bit intensity as a sixel colour component, a percentage, rounded.
constexpr int SixelPercent(uint8_t value) { return (value * 100 + 127) / 255; }

// Where the images go. Every image starts at the screen's top-left corner
// (the terminal keeps it there, in sixel display mode), so placement is
// all in the image.
struct SixelPlacement {
  int scale = 1;
  int left = 0, top = 0;      // the picture's top-left corner on the screen
  int width = 0, height = 0;  // the area images may paint, from the top-left corner
};

// What the terminal shows: the text colour of every dot of the picture and
// the 16 colours.
struct SixelPicture {
  const uint8_t* dots;  // PictureWidth x PictureHeight, row by row
  const uint32_t* colours;
};

// Appends a sixel image that makes the terminal show `now`. With `shown`
// null it paints the whole area, the picture and around it colour 0 (the
// border); else only the dots whose colour differs from `shown`, leaving
// every other pixel as it is. Nothing is appended when nothing differs.
// giveUp, asked at every sixel row, may end the work early (a stop asked
// for while a large image is made): then false, and nothing appended.
bool AppendSixelImage(const SixelPicture& now, const SixelPicture* shown, const SixelPlacement& at,
                      std::string& out, bool (*giveUp)() = nullptr);
