/*
 * Checks the arithmetic that places the picture in a window: which source line each stretched line
 * is taken from, and where the picture and its border lie for a given window size. Both tests
 * compare plain numbers, with the expected areas worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/host/picture/window_layout.h"

namespace {

TEST(WindowLayout, StretchedLinesTakeTheSourceLineUnderTheirCentre) {
  // 20 source lines fill 27 stretched lines; every source line shows.
  int uses[400] = {};
  for (int y = 0; y < StretchedHeight; ++y) {
    int line = StretchedSourceLine(y);
    ASSERT_GE(line, 0);
    ASSERT_LT(line, 400);
    ++uses[line];
    if (y > 0) {
      EXPECT_GE(line, StretchedSourceLine(y - 1));
    }
  }
  // 540 stretched lines over 400 source lines use 140 of them twice and 260 once; a count of 0
  // would be a lost line.
  for (int line = 0; line < 400; ++line) {
    EXPECT_TRUE(uses[line] == 1 || uses[line] == 2) << line;
  }
  EXPECT_EQ(StretchedSourceLine(0), 0);
  EXPECT_EQ(StretchedSourceLine(539), 399);
}

TEST(WindowLayout, LargestWholeScaleThatFitsCentredWithABorderWhereThereIsRoom) {
  struct Case {
    int width, height;
    Area picture, border;
  } cases[] = {
      {WindowStartWidth, WindowStartHeight, {8, 6, 720, 540}, {0, 0, 736, 552}},
      {720, 540, {0, 0, 720, 540}, {0, 0, 720, 540}},
      {724, 600, {2, 30, 720, 540}, {0, 24, 724, 552}},
      {1439, 1200, {359, 330, 720, 540}, {351, 324, 736, 552}},
      {1500, 1180, {30, 50, 1440, 1080}, {14, 38, 1472, 1104}},
      {3000, 1100, {780, 10, 1440, 1080}, {764, 0, 1472, 1100}},
      // Smaller than the picture: the largest 4:3 area.
      {360, 540, {0, 135, 360, 270}, {0, 129, 360, 282}},
      {720, 270, {180, 0, 360, 270}, {172, 0, 376, 270}},
  };
  for (const Case& c : cases) {
    // 1500x1180 takes scale 2: (1500 - 1440) / 2 = 30 beside the picture, less a border of 2 * 8 =
    // 16, gives 14. At 724 wide only 2 pixels are left at each side, so the border is cut at the
    // window's edge.
    WindowLayout layout = LayoutFor(c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const Area* got[] = {&layout.picture, &layout.border};
    const Area* want[] = {&c.picture, &c.border};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(got[i]->x, want[i]->x) << i;
      EXPECT_EQ(got[i]->y, want[i]->y) << i;
      EXPECT_EQ(got[i]->width, want[i]->width) << i;
      EXPECT_EQ(got[i]->height, want[i]->height) << i;
    }
  }
}

}  // namespace
