// The adapter's picture as sixel images: the 16 text colours as colour
// registers 0-15, the picture scaled by a whole number and placed anywhere
// on the screen. Every image is opaque, each of its pixels painted, so that
// a terminal shows it the same whether or not it keeps what lay under it.
#pragma once
#include <cstdint>
#include <string>

// An 8-bit intensity as a sixel colour component, a percentage, rounded.
constexpr int SixelPercent(uint8_t value) { return (value * 100 + 127) / 255; }

// Where the picture goes on the screen, in pixels from its top-left corner.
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

// Appends a sixel image of screen lines [top, bottom) across the whole
// area: the picture where it lies, the border colour around it. The
// terminal is to draw it with its top-left corner at line top, column 0.
// giveUp, asked at every sixel row, may end the work early (a stop asked
// for while a large image is made): then false, and nothing appended.
bool AppendSixelImage(const SixelPicture& now, const SixelPlacement& at, int top, int bottom,
                      std::string& out, bool (*giveUp)() = nullptr);

// Appends an opaque sixel image of width x height pixels, each an index
// into palette (of at most 256 colours), row by row; drawn from the
// top-left corner.
bool AppendIndexedSixelImage(const uint8_t* pixels, int width, int height, const uint32_t* palette,
                             int colours, std::string& out, bool (*giveUp)() = nullptr);

// Whether a colour the terminal shows of `shown` (on a dot, or the border
// around the picture where margins) has another value in now.
bool ShownColourChanged(const SixelPicture& now, const SixelPicture& shown, bool margins);
