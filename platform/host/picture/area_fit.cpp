#include "platform/host/picture/area_fit.h"

#include "platform/host/picture/raster.h"

namespace {

// One output pixel's share of source pixels along one side: the source
// pixels [first, first + count) with their weights (from weights[at] on),
// which add up to 1.
struct Span {
  int first = 0, count = 0;
  size_t at = 0;
};

struct Spans {
  std::vector<Span> spans;
  std::vector<double> weights;

  Spans(int source, int target) : spans((size_t)target) {
    double step = (double)source / target;
    for (int i = 0; i < target; ++i) {
      double from = i * step, to = (i + 1) * step;
      Span& span = spans[(size_t)i];
      span.first = (int)from;
      span.at = weights.size();
      for (int s = span.first; s < source && s < to; ++s) {
        double left = s > from ? s : from, right = s + 1 < to ? s + 1 : to;
        weights.push_back((right - left) / step);
        ++span.count;
      }
    }
  }
};

uint8_t Channel(double value) {
  int rounded = (int)(value + 0.5);
  return (uint8_t)(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

}  // namespace

FittedSize FitInside(int width, int height) {
  FittedSize size;
  if (width >= PictureWidth && height >= PictureHeight) {
    size.width = PictureWidth;
    size.height = PictureHeight;
  } else if ((int64_t)width * PictureHeight <= (int64_t)height * PictureWidth) {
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

void AreaAverage(const uint32_t* pixels, FittedSize size, std::vector<uint32_t>& out) {
  Spans across(PictureWidth, size.width), down(PictureHeight, size.height);
  // Across first, each line of the picture to size.width pixels of three channels.
  std::vector<double> lines((size_t)PictureHeight * size.width * 3);
  for (int y = 0; y < PictureHeight; ++y) {
    const uint32_t* line = pixels + (size_t)y * PictureWidth;
    double* to = &lines[(size_t)y * size.width * 3];
    for (int x = 0; x < size.width; ++x) {
      const Span& span = across.spans[(size_t)x];
      const double* weights = &across.weights[span.at];
      double r = 0, g = 0, b = 0;
      for (int k = 0; k < span.count; ++k) {
        uint32_t p = line[span.first + k];
        r += weights[k] * (double)((p >> 16) & 0xFF);
        g += weights[k] * (double)((p >> 8) & 0xFF);
        b += weights[k] * (double)(p & 0xFF);
      }
      to[3 * x] = r;
      to[3 * x + 1] = g;
      to[3 * x + 2] = b;
    }
  }
  out.resize((size_t)size.width * size.height);
  for (int y = 0; y < size.height; ++y) {
    const Span& span = down.spans[(size_t)y];
    const double* weights = &down.weights[span.at];
    for (int x = 0; x < size.width; ++x) {
      double c[3] = {0, 0, 0};
      for (int k = 0; k < span.count; ++k) {
        const double* from = &lines[((size_t)(span.first + k) * size.width + x) * 3];
        for (int i = 0; i < 3; ++i) c[i] += weights[k] * from[i];
      }
      out[(size_t)y * size.width + x] =
          (uint32_t)Channel(c[0]) << 16 | (uint32_t)Channel(c[1]) << 8 | Channel(c[2]);
    }
  }
}
