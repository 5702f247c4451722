// Where the picture goes in a window of a given size, and the picture as
// the windows draw it (the SDL window and the Windows one alike). The 720x400 picture
// fills a 4:3 area, as on the monitor: its dots are 20:27 (wide:tall), so it
// is first stretched to 720x540 lines and then scaled by a whole number,
// the largest that fits; around it a border in the overscan colour where
// there is room, and black beyond.
#pragma once
#include <cstdint>

#include "platform/host/picture/picture_size.h"

class Raster;

constexpr int StretchedHeight = PictureWidth * 3 / 4;  // 400 lines on a 4:3 area
constexpr int BorderDots = 8;                          // border width at scale 1, left and right
constexpr int BorderLines = 6;                         // border height at scale 1, top and bottom
constexpr int WindowStartWidth = PictureWidth + 2 * BorderDots;
constexpr int WindowStartHeight = StretchedHeight + 2 * BorderLines;

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowLayout {
  Area picture;  // the 720x540 stretched picture, scaled
  Area border;   // the picture and its border around it
};

// The source line (0-399) that line y (0-539) of the stretched picture shows:
// the one under the centre of that line.
constexpr int StretchedSourceLine(int y) { return (20 * y + 10) / 27; }

constexpr WindowLayout LayoutFor(int width, int height) {
  WindowLayout layout;
  int scale = width / PictureWidth < height / StretchedHeight ? width / PictureWidth
                                                              : height / StretchedHeight;
  Area& p = layout.picture;
  if (scale >= 1) {
    p.width = PictureWidth * scale;
    p.height = StretchedHeight * scale;
  } else if (width * StretchedHeight <= height * PictureWidth) {
    // Smaller than the picture: the largest 4:3 area that fits.
    p.width = width;
    p.height = width * StretchedHeight / PictureWidth;
  } else {
    p.height = height;
    p.width = height * PictureWidth / StretchedHeight;
  }
  p.x = (width - p.width) / 2;
  p.y = (height - p.height) / 2;
  int unit = scale >= 1 ? scale : 1;
  int bx = BorderDots * unit < p.x ? BorderDots * unit : p.x;
  int by = BorderLines * unit < p.y ? BorderLines * unit : p.y;
  layout.border = {p.x - bx, p.y - by, p.width + 2 * bx, p.height + 2 * by};
  return layout;
}

// The four strips of outer around inner (inner lies within outer): above,
// below, left and right; some may be empty.
struct Strips {
  Area strips[4];
};
constexpr Strips StripsAround(const Area& outer, const Area& inner) {
  int innerBottom = inner.y + inner.height, outerBottom = outer.y + outer.height;
  int innerRight = inner.x + inner.width, outerRight = outer.x + outer.width;
  return {{{outer.x, outer.y, outer.width, inner.y - outer.y},
           {outer.x, innerBottom, outer.width, outerBottom - innerBottom},
           {outer.x, inner.y, inner.x - outer.x, inner.height},
           {innerRight, inner.y, outerRight - innerRight, inner.height}}};
}

// The picture scaled to width x height pixels of 32 bits (0x00RRGGBB
// through colours, one for each text colour) at target, rows pitch bytes
// apart, each line and dot the one under its centre; the 400 lines fill a
// 4:3 area.
void DrawWindowPicture(const Raster& raster, const uint32_t* colours, uint8_t* target, int pitch,
                       int width, int height);
