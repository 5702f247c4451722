#include "platform/host/frontends/terminal/sixel/sixel_image.h"

#include <cstring>
#include <vector>

#include "platform/host/picture/raster.h"

namespace {

constexpr int SixelLines = 6;      // pixel lines in one sixel row
constexpr char SixelBase = '?';    // a sixel of no pixels; bit k adds 1 << k
constexpr int ShortestRepeat = 4;  // runs shorter than this are cheaper written out
// Sixel images start with ESC P; 1 in the second parameter leaves pixels not
// painted as they are, and the raster attributes ("1;1) make pixels square.
constexpr char ImageStart[] = "\x1bP0;1;0q\"1;1;";
constexpr char ImageEnd[] = "\x1b\\";

void AppendNumber(int value, std::string& out) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) out.push_back(digits[--n]);
}

void AppendRun(char sixel, int count, std::string& out) {
  if (count >= ShortestRepeat) {
    out.push_back('!');
    AppendNumber(count, out);
    out.push_back(sixel);
  } else {
    out.append((size_t)count, sixel);
  }
}

// One sixel row's pixels by colour: for every colour, a sixel per column.
struct SixelRow {
  SixelRow(int rowWidth, int colourCount)
      : sixels((size_t)colourCount * rowWidth),
        width(rowWidth),
        colours(colourCount),
        first(colourCount),
        last(colourCount),
        count(colourCount) {
    for (int c = 0; c < colours; ++c) {
      first[c] = width;
      last[c] = -1;
      count[c] = 0;
    }
  }

  void Clear() {
    for (int c = 0; c < colours; ++c) {
      if (first[c] <= last[c]) {
        std::memset(&sixels[(size_t)c * width + first[c]], 0, (size_t)(last[c] - first[c] + 1));
      }
      first[c] = width;
      last[c] = -1;
      count[c] = 0;
    }
  }
  void Set(int colour, int x, int line) {
    sixels[(size_t)colour * width + x] |= (uint8_t)(1 << line);
    if (x < first[colour]) first[colour] = x;
    if (x > last[colour]) last[colour] = x;
    ++count[colour];
  }
  // The row, every one of its `lines` painted: first all of it in its
  // commonest colour, then each other colour's pixels over that ($ goes
  // back to the row's left edge).
  void Append(int lines, std::string& out) const {
    int fill = 0;
    for (int c = 1; c < colours; ++c) {
      if (count[c] > count[fill]) fill = c;
    }
    out.push_back('#');
    AppendNumber(fill, out);
    AppendRun((char)(SixelBase + (1 << lines) - 1), width, out);
    for (int c = 0; c < colours; ++c) {
      if (c == fill || first[c] > last[c]) continue;
      out += "$#";
      AppendNumber(c, out);
      if (first[c] > 0) AppendRun(SixelBase, first[c], out);
      const uint8_t* row = &sixels[(size_t)c * width];
      for (int x = first[c]; x <= last[c];) {
        int end = x + 1;
        while (end <= last[c] && row[end] == row[x]) ++end;
        AppendRun((char)(SixelBase + row[x]), end - x, out);
        x = end;
      }
    }
  }

  std::vector<uint8_t> sixels;
  int width, colours;
  std::vector<int> first, last, count;
};

// Lines [top, bottom) of width pixels, each pixel's colour an index into
// palette (of `colours` entries) that line(y, out) gives, as one opaque image.
template <typename Line>
bool AppendImage(int width, int top, int bottom, const uint32_t* palette, int colours, Line line,
                 std::string& out, bool (*giveUp)()) {
  if (width <= 0 || bottom <= top) return true;
  std::string body;
  SixelRow row(width, colours);
  std::vector<uint8_t> pixels((size_t)width);
  std::vector<bool> used((size_t)colours);
  for (int y = top; y < bottom; y += SixelLines) {
    if (giveUp && giveUp()) return false;
    row.Clear();
    int lines = bottom - y < SixelLines ? bottom - y : SixelLines;
    for (int k = 0; k < lines; ++k) {
      line(y + k, pixels.data());
      for (int x = 0; x < width; ++x) row.Set(pixels[x], x, k);
    }
    for (int c = 0; c < colours; ++c) {
      if (row.count[c] > 0) used[c] = true;
    }
    if (y > top) body.push_back('-');
    row.Append(lines, body);
  }

  out += ImageStart;
  AppendNumber(width, out);
  out.push_back(';');
  AppendNumber(bottom - top, out);
  for (int c = 0; c < colours; ++c) {
    if (!used[c]) continue;
    uint32_t rgb = palette[c];
    out.push_back('#');
    AppendNumber(c, out);
    out += ";2;";
    AppendNumber(SixelPercent((uint8_t)(rgb >> 16)), out);
    out.push_back(';');
    AppendNumber(SixelPercent((uint8_t)(rgb >> 8)), out);
    out.push_back(';');
    AppendNumber(SixelPercent((uint8_t)rgb), out);
  }
  out += body;
  out += ImageEnd;
  return true;
}

}  // namespace

bool AppendSixelImage(const SixelPicture& now, const SixelPlacement& at, int top, int bottom,
                      std::string& out, bool (*giveUp)()) {
  int pictureRight = at.left + PictureWidth * at.scale;
  // The text colour of every pixel of screen line y, the border around the picture.
  auto line = [&](int y, uint8_t* pixels) {
    int py = y - at.top;
    if (py < 0 || py >= PictureHeight * at.scale) {
      std::memset(pixels, OverscanColour, (size_t)at.width);
      return;
    }
    const uint8_t* dots = now.dots + (py / at.scale) * PictureWidth;
    for (int x = 0; x < at.width; ++x) {
      pixels[x] =
          x < at.left || x >= pictureRight ? OverscanColour : dots[(x - at.left) / at.scale];
    }
  };
  return AppendImage(at.width, top, bottom, now.colours, TextColours, line, out, giveUp);
}

bool AppendIndexedSixelImage(const uint8_t* pixels, int width, int height, const uint32_t* palette,
                             int colours, std::string& out, bool (*giveUp)()) {
  auto line = [&](int y, uint8_t* to) {
    std::memcpy(to, pixels + (size_t)y * width, (size_t)width);
  };
  return AppendImage(width, 0, height, palette, colours, line, out, giveUp);
}

bool ShownColourChanged(const SixelPicture& now, const SixelPicture& shown, bool margins) {
  bool used[TextColours] = {};
  for (size_t i = 0; i < (size_t)PictureWidth * PictureHeight; ++i) {
    used[shown.dots[i] & (TextColours - 1)] = true;
  }
  used[OverscanColour] |= margins;
  for (int c = 0; c < TextColours; ++c) {
    if (used[c] && now.colours[c] != shown.colours[c]) return true;
  }
  return false;
}
