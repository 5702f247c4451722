#include "platform/host/picture/area_fit.h"

#include <gtest/gtest.h>

#include <vector>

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
    FittedSize size = FitInside(c.width, c.height);
    EXPECT_EQ(size.width, c.fittedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.fittedHeight) << c.width << "x" << c.height;
  }
}

namespace {

// A picture whose pixel at (x, y) is colour(x, y).
template <typename Colour>
std::vector<uint32_t> Picture(Colour colour) {
  std::vector<uint32_t> pixels((size_t)PictureWidth * PictureHeight);
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) pixels[(size_t)y * PictureWidth + x] = colour(x, y);
  }
  return pixels;
}

}  // namespace

TEST(AreaFit, EachPixelIsTheMeanOfThoseUnderIt) {
  // Black and white columns in turn: every pixel of half the width covers one of each.
  std::vector<uint32_t> out;
  AreaAverage(Picture([](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; }).data(), {360, 200}, out);
  for (uint32_t p : out) ASSERT_EQ(p, 0x808080u);

  // The whole picture as one pixel: the mean of its left half red and its right half blue.
  AreaAverage(
      Picture([](int x, int) { return x < PictureWidth / 2 ? 0xFF0000u : 0x0000FFu; }).data(),
      {1, 1}, out);
  EXPECT_EQ(out[0], 0x800080u);

  // Where the sizes have no whole ratio, a pixel takes its share of the
  // ones it only partly covers: a white line at the top of 400 taken to 3
  // lines falls a third into the first.
  AreaAverage(Picture([](int, int y) { return y < 100 ? 0xFFFFFFu : 0u; }).data(), {1, 3}, out);
  EXPECT_EQ(out[0], 0xBFBFBFu);  // 100 of the first 133.3 lines: 3/4 of 255
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(out[2], 0u);

  // Nothing is lost or made: an odd ratio keeps the picture's mean.
  auto noise = Picture([](int x, int y) { return (uint32_t)((x * 7 + y * 13) % 256); });
  AreaAverage(noise.data(), {484, 268}, out);
  double before = 0, after = 0;
  for (uint32_t p : noise) before += p & 0xFF;
  for (uint32_t p : out) after += p & 0xFF;
  EXPECT_NEAR(after / out.size(), before / noise.size(), 0.5);
}
