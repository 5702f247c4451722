// The size the picture is made for a screen it does not fit at scale 1
// (it is then averaged down to it, area_scale.h).
#pragma once
#include <cstdint>

struct FittedSize {
  int width = 0, height = 0;
};

// The largest size of the picture's shape within width x height, each side at
// least 1 pixel; the picture's own size where it fits.
FittedSize FitInside(int width, int height);
