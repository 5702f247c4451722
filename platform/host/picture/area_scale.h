// A picture scaled to another size by area averaging: each pixel of the
// result is the mean of the source area it covers, in linear light (the
// 8-bit values are sRGB), so thin bright lines keep their brightness as the
// eye sees them from afar. Works both ways; for thumbnails it shrinks.
#pragma once
#include <cstdint>
#include <vector>

// width x height pixels of 0x00RRGGBB, row by row, scaled to
// toWidth x toHeight (each at least 1).
std::vector<uint32_t> AreaScale(const uint32_t* pixels, int width, int height, int toWidth,
                                int toHeight);
