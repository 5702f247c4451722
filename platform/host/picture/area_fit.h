// The picture made smaller than 720x400 for a screen it does not fit at
// scale 1: each pixel the mean of the picture's pixels under it, each
// weighted by the share of it that it covers (area averaging).
#pragma once
#include <cstdint>
#include <vector>

struct FittedSize {
  int width = 0, height = 0;
};

// The largest size of the picture's shape within width x height, each side at
// least 1 pixel; the picture's own size where it fits.
FittedSize FitInside(int width, int height);

// pixels (PictureWidth x PictureHeight, 0x00RRGGBB, row by row) averaged
// down to size, into out (size.width x size.height).
void AreaAverage(const uint32_t* pixels, FittedSize size, std::vector<uint32_t>& out);
