/*
 * Checks that PlacePicture takes the largest whole scale at which the 720x400 picture fits both
 * ways, and centres it. In 1530x864, scale 2 gives 1440x800; the spare 90 and 64 are halved to
 * left 45 and top 32.
 */
#include <gtest/gtest.h>

#include "platform/host/frontends/terminal/sixel/sixel_display.h"

TEST(SixelPlacement, LargestWholeScaleCentred) {
  struct Case {
    int width, height;
    int scale, left, top;
  } cases[] = {
      {720, 400, 1, 0, 0},       // 80x25 cells of 9x16
      {900, 480, 1, 90, 40},     // 100x30
      {1439, 900, 1, 359, 250},  // one pixel short of scale 2 across
      {1530, 864, 2, 45, 32},   {3000, 801, 2, 780, 0}, {719, 400, 0, 359, 200},  // too small
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SixelPlacement at = PlacePicture(c.width, c.height);
    EXPECT_EQ(at.scale, c.scale) << c.width << "x" << c.height;
    // Scale 0 means that nothing fits, so the margins in those rows are not compared.
    if (c.scale == 0) continue;
    EXPECT_EQ(at.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(at.top, c.top) << c.width << "x" << c.height;
    EXPECT_EQ(at.width, c.width);
    EXPECT_EQ(at.height, c.height);
  }
}
