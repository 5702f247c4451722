/*
 * Shrinks the picture's shape into the given area, never enlarging it.
 */
#include "platform/host/picture/area_fit.h"

#include "platform/host/picture/raster.h"

FittedSize FitInside(int width, int height) {
  FittedSize size;
  if (width >= PictureWidth && height >= PictureHeight) {
    size.width = PictureWidth;
    size.height = PictureHeight;
  } else if ((int64_t)width * PictureHeight <= (int64_t)height * PictureWidth) {
    // Width is the limit here: 360x300 compares 144000 <= 216000 and gives 360x200.
    size.width = width;
    size.height = (int)((int64_t)width * PictureHeight / PictureWidth);
  } else {
    size.height = height;
    size.width = (int)((int64_t)height * PictureWidth / PictureHeight);
  }
  if (size.width < 1) size.width = 1;
  if (size.height < 1) size.height = 1;
  return size;
}
