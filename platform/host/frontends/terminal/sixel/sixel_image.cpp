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
constexpr int Unpainted = -1;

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
  explicit SixelRow(int width) : sixels(TextColours * (size_t)width), width(width) {
    for (int c = 0; c < TextColours; ++c) {
      first[c] = width;
      last[c] = -1;
    }
  }

  void Clear() {
    for (int c = 0; c < TextColours; ++c) {
      if (first[c] <= last[c]) {
        std::memset(&sixels[(size_t)c * width + first[c]], 0, (size_t)(last[c] - first[c] + 1));
      }
      first[c] = width;
      last[c] = -1;
    }
  }
  void Set(int colour, int x, int line) {
    sixels[(size_t)colour * width + x] |= (uint8_t)(1 << line);
    if (x < first[colour]) first[colour] = x;
    if (x > last[colour]) last[colour] = x;
  }
  bool Empty() const {
    for (int c = 0; c < TextColours; ++c) {
      if (first[c] <= last[c]) return false;
    }
    return true;
  }
  // Each colour's pixels, from the row's left edge ($ goes back to it).
  void Append(std::string& out) const {
    bool any = false;
    for (int c = 0; c < TextColours; ++c) {
      if (first[c] > last[c]) continue;
      if (any) out.push_back('$');
      any = true;
      out.push_back('#');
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
  int width;
  int first[TextColours], last[TextColours];
};

// The colour of screen pixel x on a line whose picture line is `dots` (null
// outside the picture), or Unpainted.
struct LinePainter {
  const SixelPicture& now;
  const SixelPicture* shown;
  const SixelPlacement& at;
  bool changedColour[TextColours];

  // Fills out[0, at.width) for screen line y; false when it paints nothing.
  bool Line(int y, int* out) const {
    int py = y - at.top;
    bool inside = py >= 0 && py < PictureHeight * at.scale;
    if (!inside) {
      if (shown) return false;
      for (int x = 0; x < at.width; ++x) out[x] = 0;
      return true;
    }
    py /= at.scale;
    const uint8_t* line = now.dots + py * PictureWidth;
    const uint8_t* before = shown ? shown->dots + py * PictureWidth : nullptr;
    bool any = !shown;
    int pictureRight = at.left + PictureWidth * at.scale;
    for (int x = 0; x < at.width; ++x) {
      if (x < at.left || x >= pictureRight) {
        out[x] = shown ? Unpainted : 0;
        continue;
      }
      int px = (x - at.left) / at.scale;
      uint8_t colour = line[px];
      if (before && before[px] == colour && !changedColour[colour]) {
        out[x] = Unpainted;
      } else {
        out[x] = colour;
        any = true;
      }
    }
    return any;
  }
};

}  // namespace

bool AppendSixelImage(const SixelPicture& now, const SixelPicture* shown, const SixelPlacement& at,
                      std::string& out, bool (*giveUp)()) {
  if (at.width <= 0 || at.height <= 0) return true;
  LinePainter painter{now, shown, at, {}};
  bool anyColourChanged = false;
  for (int c = 0; c < TextColours; ++c) {
    painter.changedColour[c] = shown && shown->colours[c] != now.colours[c];
    anyColourChanged |= painter.changedColour[c];
  }
  if (shown && !anyColourChanged &&
      std::memcmp(now.dots, shown->dots, (size_t)PictureWidth * PictureHeight) == 0) {
    return true;
  }

  std::string body;
  SixelRow row(at.width);
  std::vector<int> line(at.width);
  bool used[TextColours] = {};
  int pendingRows = 0;  // rows passed over since the last one written
  int bottom = 0;       // below the last line painted
  bool wroteRow = false;
  for (int top = 0; top < at.height; top += SixelLines) {
    if (giveUp && giveUp()) return false;
    row.Clear();
    for (int k = 0; k < SixelLines && top + k < at.height; ++k) {
      if (!painter.Line(top + k, line.data())) continue;
      for (int x = 0; x < at.width; ++x) {
        if (line[x] == Unpainted) continue;
        row.Set(line[x], x, k);
        used[line[x]] = true;
        if (top + k + 1 > bottom) bottom = top + k + 1;
      }
    }
    if (row.Empty()) {
      ++pendingRows;
      continue;
    }
    if (wroteRow) ++pendingRows;  // the line end after the last row written
    body.append((size_t)pendingRows, '-');
    pendingRows = 0;
    row.Append(body);
    wroteRow = true;
  }
  if (!wroteRow) return true;

  out += ImageStart;
  AppendNumber(at.width, out);
  out.push_back(';');
  AppendNumber(bottom, out);
  for (int c = 0; c < TextColours; ++c) {
    if (!used[c]) continue;
    uint32_t rgb = now.colours[c];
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
