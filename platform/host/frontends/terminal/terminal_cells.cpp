#include "platform/host/frontends/terminal/terminal_cells.h"

#include <cstdlib>

#include "platform/host/picture/dac_colour.h"

namespace {

// The six levels of the 256-colour cube and the nearest of them to a value.
constexpr uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(v - CubeLevels[i]) < std::abs(v - CubeLevels[best])) best = i;
  }
  return best;
}

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

uint8_t Nearest256(uint8_t red, uint8_t green, uint8_t blue) {
  // The cube's nearest point is the nearest level in each channel.
  int ri = NearestCubeLevel(red), gi = NearestCubeLevel(green), bi = NearestCubeLevel(blue);
  int cube = 16 + 36 * ri + 6 * gi + bi;
  int cubeDistance = Distance(red, green, blue, CubeLevels[ri], CubeLevels[gi], CubeLevels[bi]);
  // The grey ramp: 24 steps of 10 from 8 to 238.
  int mean = (red + green + blue) / 3;
  int step = mean < 8 ? 0 : (mean - 8 + 5) / 10;
  if (step > 23) step = 23;
  int grey = 8 + 10 * step;
  int greyDistance = Distance(red, green, blue, grey, grey, grey);
  return (uint8_t)(greyDistance < cubeDistance ? 232 + step : cube);
}

void AppendSgrColour(bool background, uint32_t colour, ColourDepth depth, std::string& out) {
  out += background ? "48;" : "38;";
  if (depth == ColourDepth::TrueColour) {
    out += "2;" + std::to_string(colour >> 16 & 0xFF) + ";" + std::to_string(colour >> 8 & 0xFF) +
           ";" + std::to_string(colour & 0xFF);
  } else {
    out += "5;" + std::to_string(colour);
  }
}

uint32_t TerminalColour(const uint8_t* rgb6, ColourDepth depth) {
  uint32_t rgb = DacRgb(rgb6);
  if (depth == ColourDepth::TrueColour) return rgb;
  return Nearest256((uint8_t)(rgb >> 16), (uint8_t)(rgb >> 8), (uint8_t)rgb);
}
