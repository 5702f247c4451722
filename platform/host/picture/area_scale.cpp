#include "platform/host/picture/area_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int Levels = 256;
constexpr int Channels = 3;

double SrgbToLinear(int value) {
  double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The 256 levels in linear light, and the midpoints between neighbours: a
// linear value goes back to the level whose light is nearest, so a flat
// area keeps its exact colour. A table of the level at each of Steps even
// steps of light finds it at once, give or take the few levels one step
// spans near black.
constexpr int Steps = 4096;

struct LinearLevels {
  std::array<float, Levels> light;
  std::array<float, Levels - 1> between;
  std::array<uint8_t, Steps + 1> near;
  LinearLevels() {
    for (int v = 0; v < Levels; ++v) light[v] = (float)SrgbToLinear(v);
    for (int v = 0; v + 1 < Levels; ++v) between[v] = (light[v] + light[v + 1]) / 2;
    int level = 0;
    for (int step = 0; step <= Steps; ++step) {
      while (level + 1 < Levels && between[level] < (float)step / Steps) ++level;
      near[step] = (uint8_t)level;
    }
  }
  uint8_t Level(float linear) const {
    int step = (int)(linear * Steps);
    int level = near[step < 0 ? 0 : step > Steps ? Steps : step];
    while (level + 1 < Levels && linear > between[level]) ++level;
    while (level > 0 && linear <= between[level - 1]) --level;
    return (uint8_t)level;
  }
};

const LinearLevels& Linear() {
  static const LinearLevels levels;
  return levels;
}

// One source index and the share of the target pixel it covers.
struct Tap {
  int source;
  float weight;
};

// For each of the to targets of a line of from sources: the sources its
// span [i*from/to, (i+1)*from/to) overlaps, weighted by overlap; first[i]
// is where target i's taps begin.
void Spans(int from, int to, std::vector<Tap>& taps, std::vector<int>& first) {
  first.assign(to + 1, 0);
  taps.clear();
  double step = (double)from / to;
  for (int i = 0; i < to; ++i) {
    first[i] = (int)taps.size();
    double start = i * step, end = (i + 1) * step;
    for (int s = (int)start; s < from && s < end; ++s) {
      double overlap = std::min(end, s + 1.0) - std::max(start, (double)s);
      if (overlap > 0) taps.push_back({s, (float)(overlap / step)});
    }
  }
  first[to] = (int)taps.size();
}

}  // namespace

std::vector<uint32_t> AreaScale(const uint32_t* pixels, int width, int height, int toWidth,
                                int toHeight) {
  const LinearLevels& linear = Linear();
  std::vector<Tap> columnTaps, rowTaps;
  std::vector<int> columnFirst, rowFirst;
  Spans(width, toWidth, columnTaps, columnFirst);
  Spans(height, toHeight, rowTaps, rowFirst);

  // Across first: every source row at the target's width, in linear light.
  std::vector<float> across((size_t)height * toWidth * Channels);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + (size_t)y * width;
    float* out = &across[(size_t)y * toWidth * Channels];
    for (int x = 0; x < toWidth; ++x, out += Channels) {
      float sum[Channels] = {};
      for (int t = columnFirst[x]; t < columnFirst[x + 1]; ++t) {
        uint32_t pixel = row[columnTaps[t].source];
        float w = columnTaps[t].weight;
        sum[0] += w * linear.light[(pixel >> 16) & 0xFF];
        sum[1] += w * linear.light[(pixel >> 8) & 0xFF];
        sum[2] += w * linear.light[pixel & 0xFF];
      }
      for (int c = 0; c < Channels; ++c) out[c] = sum[c];
    }
  }

  // Then down, back to 8-bit levels.
  std::vector<uint32_t> result((size_t)toWidth * toHeight);
  std::vector<float> sum((size_t)toWidth * Channels);
  for (int y = 0; y < toHeight; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int t = rowFirst[y]; t < rowFirst[y + 1]; ++t) {
      const float* line = &across[(size_t)rowTaps[t].source * toWidth * Channels];
      float w = rowTaps[t].weight;
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += w * line[i];
    }
    uint32_t* out = &result[(size_t)y * toWidth];
    for (int x = 0; x < toWidth; ++x) {
      const float* rgb = &sum[(size_t)x * Channels];
      out[x] = (uint32_t)linear.Level(rgb[0]) << 16 | (uint32_t)linear.Level(rgb[1]) << 8 |
               linear.Level(rgb[2]);
    }
  }
  return result;
}
