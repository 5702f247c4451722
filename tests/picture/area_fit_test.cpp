/*
 * Checks that FitInside shrinks the 720x400 picture to an area, keeping its shape without
 * enlarging it.
 */
#include "platform/host/picture/area_fit.h"

#include <gtest/gtest.h>

#include "platform/host/picture/raster.h"

TEST(AreaFit, TheLargestSizeOfThePicturesShapeWithin) {
  struct Case {
    int width, height, fittedWidth, fittedHeight;
  } cases[] = {
      {720, 400, 720, 400}, {1440, 900, 720, 400},  // fits: its own size
      {484, 316, 484, 268},                         // xterm's default 80x24 cells of 6x13
      {711, 400, 711, 395}, {720, 399, 718, 399},  {100, 400, 100, 55}, {0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // Fractions are dropped: width 484 gives 484 * 400 / 720 = 268.9, so 268. An empty area still
    // gives 1x1.
    FittedSize size = FitInside(c.width, c.height);
    EXPECT_EQ(size.width, c.fittedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.fittedHeight) << c.width << "x" << c.height;
  }
}
