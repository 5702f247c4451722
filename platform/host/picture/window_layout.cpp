/*
 * Scales the picture's dots into 32-bit window rows, looking each dot up in colours and repeating
 * rows where source lines repeat.
 */
#include "platform/host/picture/window_layout.h"

#include <cstring>

#include "platform/host/picture/raster.h"

void DrawWindowPicture(const Raster& raster, const uint32_t* colours, uint8_t* target, int pitch,
                       int width, int height) {
  int previous = -1;
  for (int y = 0; y < height; ++y, target += pitch) {
    uint32_t* out = reinterpret_cast<uint32_t*>(target);
    int source = StretchedSourceLine(y * StretchedHeight / height);
    if (source == previous) {
      std::memcpy(out, target - pitch, (size_t)width * sizeof(uint32_t));
      continue;
    }
    previous = source;
    const uint8_t* dots = raster.dots() + source * PictureWidth;
    if (width == PictureWidth) {
      for (int x = 0; x < PictureWidth; ++x) out[x] = colours[dots[x]];
    } else {
      for (int x = 0; x < width; ++x) out[x] = colours[dots[x * PictureWidth / width]];
    }
  }
}
