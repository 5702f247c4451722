/*
 * Builds a whole TrueType file in memory from the bitmap glyphs. The rows of each code become
 * rectangles of dots, these become contours in font units, and every table is gathered as a
 * big-endian byte string before the directory is laid out around them. The tables agree through
 * one glyph order, .notdef and then code + 1, which the outlines, their offsets, the metrics and
 * the character map all share. The file's checksum comes last, since it covers every other byte.
 */
#include "platform/host/picture/bitmap_web_font.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/host/picture/cell_dots.h"
#include "platform/host/picture/glyph_unicode.h"

namespace {

constexpr int GlyphRowCount = 16;
constexpr int Codes = 256;
constexpr int GlyphCount = Codes + 1;  // .notdef first
constexpr int Advance = CellWidth * FontUnitsPerDot;
constexpr int Ascender = FontAscentDots * FontUnitsPerDot;
// Below the baseline, so negative: (12 - 16) * 64 = -256, against an ascender of 768.
constexpr int Descender = (FontAscentDots - GlyphRowCount) * FontUnitsPerDot;
constexpr uint32_t ChecksumMagic = 0xB1B0AFBA;
constexpr uint8_t OnCurve = 0x01;

// Big-endian bytes, as every table is written.
struct Bytes {
  std::string data;
  void u8(unsigned v) { data.push_back((char)(uint8_t)v); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  // A negative value goes out in two's complement: -256 is written as FFh 00h.
  void s16(int v) { u16((unsigned)(uint16_t)(int16_t)v); }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void tag(const char* t) { data.append(t, 4); }
  void pad4() {
    while (data.size() % 4) u8(0);
  }
  size_t size() const { return data.size(); }
};

struct Rectangle {
  int left, right;  // dot columns, right exclusive
  int top, bottom;  // dot rows from the top, bottom exclusive
};

struct Outline {
  std::vector<Rectangle> squares;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // font units
};

// The glyph's dots as rectangles: the runs of each row, a run carried on
// downwards while the rows below repeat it.
Outline GlyphOutline(const uint8_t* glyph, uint8_t code) {
  Outline outline;
  std::vector<Rectangle> open;
  // Runs one row past the glyph: that row has no runs, so every rectangle still open is closed and
  // stored.
  for (int y = 0; y <= GlyphRowCount; ++y) {
    std::vector<Rectangle> runs;
    if (y < GlyphRowCount) {
      uint16_t dots = CellLineDots(glyph[y], IsLineGraphics(code));
      for (int x = 0; x < CellWidth;) {
        if (!(dots >> (CellWidth - 1 - x) & 1)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < CellWidth && dots >> (CellWidth - 1 - x) & 1) ++x;
        runs.push_back({start, x, y, y + 1});
      }
    }
    std::vector<Rectangle> still;
    for (Rectangle& r : open) {
      // A rectangle grows only where the next row has a run of exactly its columns. Rows 18h, 18h,
      // 3Ch give columns 3-4 over two rows, then a new rectangle of columns 2-5, for the wider run
      // does not match.
      auto same = std::find_if(runs.begin(), runs.end(), [&](const Rectangle& run) {
        return run.left == r.left && run.right == r.right;
      });
      if (same != runs.end()) {
        r.bottom = y + 1;
        // A run that carried a rectangle on is taken out, so that those left over after this loop
        // are the ones that start new rectangles.
        runs.erase(same);
        still.push_back(r);
      } else {
        outline.squares.push_back(r);
      }
    }
    for (const Rectangle& run : runs) still.push_back(run);
    open = still;
  }
  bool first = true;
  for (const Rectangle& r : outline.squares) {
    int x0 = r.left * FontUnitsPerDot, x1 = r.right * FontUnitsPerDot;
    // Dot rows count downwards and font units upwards from the baseline: the top of row 12 lies at
    // 768 - 12 * 64 = 0, and the bottom of row 15 at -256.
    int y0 = Ascender - r.bottom * FontUnitsPerDot, y1 = Ascender - r.top * FontUnitsPerDot;
    outline.xMin = first ? x0 : std::min(outline.xMin, x0);
    outline.xMax = first ? x1 : std::max(outline.xMax, x1);
    outline.yMin = first ? y0 : std::min(outline.yMin, y0);
    outline.yMax = first ? y1 : std::max(outline.yMax, y1);
    first = false;
  }
  return outline;
}

// A simple glyph of one clockwise contour per rectangle, no instructions.
std::string GlyphData(const Outline& outline) {
  // A blank glyph has no data at all; its two neighbouring loca offsets are then equal, which
  // means no outline.
  if (outline.squares.empty()) return "";
  Bytes g;
  g.s16((int)outline.squares.size());
  g.s16(outline.xMin);
  g.s16(outline.yMin);
  g.s16(outline.xMax);
  g.s16(outline.yMax);
  // The index of each contour's last point: 3, 7, 11 and so on, four points to a rectangle.
  for (size_t i = 0; i < outline.squares.size(); ++i) g.u16((unsigned)(4 * i + 3));
  g.u16(0);  // instructions
  std::vector<int> xs, ys;
  for (const Rectangle& r : outline.squares) {
    int x0 = r.left * FontUnitsPerDot, x1 = r.right * FontUnitsPerDot;
    int y0 = Ascender - r.bottom * FontUnitsPerDot, y1 = Ascender - r.top * FontUnitsPerDot;
    // Bottom left, top left, top right, bottom right: clockwise.
    xs.insert(xs.end(), {x0, x0, x1, x1});
    ys.insert(ys.end(), {y0, y1, y1, y0});
  }
  // Neither the short nor the repeat flags are set, so every coordinate below has to be a full
  // 16-bit difference.
  for (size_t i = 0; i < xs.size(); ++i) g.u8(OnCurve);
  // Each point is stored as the difference from the one before, carried on across contours; the
  // first counts from 0.
  int last = 0;
  for (int x : xs) {
    g.s16(x - last);
    last = x;
  }
  last = 0;
  for (int y : ys) {
    g.s16(y - last);
    last = y;
  }
  // Keeps the next glyph's offset a multiple of four. The padding counts towards this glyph's
  // length in loca.
  g.pad4();
  return g.data;
}

// Widens each byte to one 16-bit unit, so the text has to be ASCII, and its length in bytes is
// twice its size.
void AppendUtf16(const std::string& ascii, Bytes& out) {
  for (char c : ascii) out.u16((uint8_t)c);
}

std::string NameTable(const std::string& family) {
  // The records have to stay in rising order of their name number. Their strings follow in the
  // same order, starting at byte 6 + 12 * 5 = 66.
  const std::string names[][2] = {
      {"1", family}, {"2", "Regular"}, {"3", family + " Regular"}, {"4", family}, {"6", family}};
  constexpr int Records = 5;
  Bytes t;
  t.u16(0);
  t.u16(Records);
  t.u16(6 + 12 * Records);
  int offset = 0;
  for (const auto& name : names) {
    t.u16(3);       // Windows
    t.u16(1);       // Unicode BMP
    t.u16(0x0409);  // English
    t.u16((unsigned)std::stoi(name[0]));
    t.u16((unsigned)(2 * name[1].size()));
    t.u16((unsigned)offset);
    offset += (int)(2 * name[1].size());
  }
  for (const auto& name : names) AppendUtf16(name[1], t);
  return t.data;
}

// Format 4: a segment for each code point, sorted, then the closing 0xFFFF.
std::string CmapTable(const std::map<uint32_t, int>& glyphOf) {
  int segments = (int)glyphOf.size() + 1;
  int searchRange = 1, selector = 0;
  while (searchRange * 2 <= segments) {
    searchRange *= 2;
    ++selector;
  }
  searchRange *= 2;
  Bytes sub;
  sub.u16(4);
  // 14 bytes of header, 2 of padding and four arrays of 2 bytes a segment.
  sub.u16((unsigned)(16 + 8 * segments));
  sub.u16(0);
  sub.u16((unsigned)(2 * segments));
  sub.u16((unsigned)searchRange);
  sub.u16((unsigned)selector);
  sub.u16((unsigned)(2 * segments - searchRange));
  for (const auto& [cp, glyph] : glyphOf) sub.u16(cp);
  sub.u16(0xFFFF);
  sub.u16(0);  // reserved pad
  for (const auto& [cp, glyph] : glyphOf) sub.u16(cp);
  sub.u16(0xFFFF);
  // A glyph is found as code point plus delta, modulo 65536. E9h drawn by code 82h is glyph 131,
  // so its delta is 131 - 233 = -102, stored as FF9Ah.
  for (const auto& [cp, glyph] : glyphOf) sub.u16((unsigned)((glyph - (int)cp) & 0xFFFF));
  // With a delta of 1 the closing segment takes FFFFh round to glyph 0.
  sub.u16(1);
  for (int i = 0; i < segments; ++i) sub.u16(0);  // idRangeOffset
  Bytes t;
  t.u16(0);
  t.u16(1);
  t.u16(3);
  t.u16(1);
  t.u32(12);
  t.data += sub.data;
  return t.data;
}

// The sum of the big-endian 32-bit words, wrapping at 32 bits. A short tail counts as if filled
// with zeros, which matches the padding the table gets in the file.
uint32_t Checksum(const std::string& table) {
  uint32_t sum = 0;
  for (size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      word = word << 8 | (i + k < table.size() ? (uint8_t)table[i + k] : 0);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

std::string BitmapTrueTypeFont(const uint8_t* font, const std::string& family) {
  // Glyph 0 is .notdef (empty); glyph 1 + code draws code.
  std::vector<Outline> outlines(GlyphCount);
  for (int code = 0; code < Codes; ++code) {
    outlines[code + 1] = GlyphOutline(font + code * GlyphRowCount, (uint8_t)code);
  }
  // Each code point to the first code whose picture it is (00h, 20h and
  // FFh share the space's).
  std::map<uint32_t, int> glyphOf;
  for (int code = 0; code < Codes; ++code) {
    uint32_t cp = GlyphCodePoint((uint8_t)code);
    // Format 4 holds 16-bit code points. Code 00h comes before 20h and shares its picture, so
    // without the last test the space would be mapped to glyph 1 instead of 33.
    if (cp <= 0xFFFF && !glyphOf.count(cp) && (cp != 0x20 || code == 0x20)) {
      glyphOf[cp] = code + 1;
    }
  }

  Bytes glyf, loca;
  int maxPoints = 0, maxContours = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (const Outline& o : outlines) {
    loca.u32((uint32_t)glyf.size());
    glyf.data += GlyphData(o);
    int contours = (int)o.squares.size();
    maxContours = std::max(maxContours, contours);
    maxPoints = std::max(maxPoints, 4 * contours);
    if (contours) {
      xMin = std::min(xMin, o.xMin);
      yMin = std::min(yMin, o.yMin);
      xMax = std::max(xMax, o.xMax);
      yMax = std::max(yMax, o.yMax);
    }
  }
  // One offset more than there are glyphs: a glyph's length is the next offset less its own, so
  // the last needs an end too.
  loca.u32((uint32_t)glyf.size());

  Bytes head;
  head.u32(0x00010000);
  head.u32(0x00010000);
  head.u32(0);  // checkSumAdjustment, set last
  head.u32(0x5F0F3CF5);
  head.u16(0x000B);  // baseline at 0, left side bearing at 0, whole ppem
  head.u16(FontUnitsPerEm);
  for (int i = 0; i < 4; ++i) head.u32(0);  // created, modified
  head.s16(xMin);
  head.s16(yMin);
  head.s16(xMax);
  head.s16(yMax);
  head.u16(0);  // macStyle
  head.u16(8);  // lowestRecPPEM
  head.s16(2);
  head.s16(1);  // long loca
  head.s16(0);

  Bytes hhea;
  hhea.u32(0x00010000);
  hhea.s16(Ascender);
  hhea.s16(Descender);
  hhea.s16(0);
  hhea.u16(Advance);
  hhea.s16(0);
  hhea.s16(0);
  hhea.s16(xMax);
  hhea.s16(1);
  hhea.s16(0);
  hhea.s16(0);
  for (int i = 0; i < 4; ++i) hhea.s16(0);
  hhea.s16(0);
  // Every glyph has its own advance and bearing, so hmtx must hold exactly this many pairs.
  hhea.u16(GlyphCount);

  Bytes hmtx;
  for (const Outline& o : outlines) {
    hmtx.u16(Advance);
    // The bearing repeats the outline's xMin, which leaves the dots in their own columns instead
    // of moving them to the cell's edge.
    hmtx.s16(o.squares.empty() ? 0 : o.xMin);
  }

  Bytes maxp;
  maxp.u32(0x00010000);
  maxp.u16(GlyphCount);
  maxp.u16((unsigned)maxPoints);
  maxp.u16((unsigned)maxContours);
  maxp.u16(0);
  maxp.u16(0);
  maxp.u16(2);  // zones
  for (int i = 0; i < 8; ++i) maxp.u16(0);

  Bytes os2;
  os2.u16(4);
  os2.s16(Advance);
  os2.u16(400);  // regular
  os2.u16(5);    // medium width
  os2.u16(0);    // embedding allowed
  for (int v :
       {8 * FontUnitsPerDot, 8 * FontUnitsPerDot, 0, FontUnitsPerDot, 8 * FontUnitsPerDot,
        8 * FontUnitsPerDot, 0, 6 * FontUnitsPerDot, FontUnitsPerDot, 5 * FontUnitsPerDot}) {
    os2.s16(v);
  }
  os2.s16(0);                                                 // family class
  const uint8_t panose[10] = {2, 0, 5, 9, 0, 0, 0, 0, 0, 0};  // monospaced
  for (uint8_t p : panose) os2.u8(p);
  os2.u32(0x00000003);  // Basic Latin, Latin-1
  os2.u32(0);
  os2.u32(0);
  os2.u32(0);
  os2.tag("QRVN");
  os2.u16(0x00C0);  // regular, typographic metrics
  // The map is sorted, so its two ends are the lowest and highest code points.
  os2.u16(glyphOf.begin()->first);
  os2.u16(glyphOf.rbegin()->first);
  os2.s16(Ascender);
  os2.s16(Descender);
  os2.s16(0);
  os2.u16(Ascender);
  // Here the descent is a distance, so its sign is turned: -256 is written as 256.
  os2.u16(-Descender);
  os2.u32(0x00000001);  // Latin 1
  os2.u32(0x80000000);  // code page 437
  os2.s16(7 * FontUnitsPerDot);
  os2.s16(9 * FontUnitsPerDot);
  os2.u16(0);
  os2.u16(0x20);
  os2.u16(1);

  Bytes post;
  post.u32(0x00030000);
  post.u32(0);
  post.s16(Descender / 2);
  post.s16(FontUnitsPerDot);
  post.u32(1);  // fixed pitch
  for (int i = 0; i < 4; ++i) post.u32(0);

  // Tables in the order of their tags.
  std::vector<std::pair<const char*, std::string>> tables = {
      {"OS/2", os2.data},  {"cmap", CmapTable(glyphOf)}, {"glyf", glyf.data},
      {"head", head.data}, {"hhea", hhea.data},          {"hmtx", hmtx.data},
      {"loca", loca.data}, {"maxp", maxp.data},          {"name", NameTable(family)},
      {"post", post.data},
  };
  int count = (int)tables.size(), searchRange = 1, selector = 0;
  while (searchRange * 2 <= count) {
    searchRange *= 2;
    ++selector;
  }
  // Ten tables give a largest power of two of 8, hence a range of 8 * 16 = 128, a selector of 3
  // and a remainder of 160 - 128 = 32.
  searchRange *= 16;
  Bytes file;
  file.u32(0x00010000);
  file.u16((unsigned)count);
  file.u16((unsigned)searchRange);
  file.u16((unsigned)selector);
  file.u16((unsigned)(count * 16 - searchRange));
  // Data starts right after the directory, at 12 + 16 * 10 = 172.
  size_t offset = 12 + 16 * tables.size(), headOffset = 0;
  for (const auto& [tag, data] : tables) {
    file.tag(tag);
    file.u32(Checksum(data));
    file.u32((uint32_t)offset);
    file.u32((uint32_t)data.size());
    if (std::string(tag) == "head") headOffset = offset;
    // The directory keeps the true length, while the next offset is rounded up to four as pad4
    // does below; the two have to agree.
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    file.data += data;
    file.pad4();
  }
  // The field is still 0 while the sum is taken; storing the difference brings the whole file's
  // sum to ChecksumMagic. The directory's checksum of head stays the one taken with 0.
  uint32_t adjustment = ChecksumMagic - Checksum(file.data);
  for (int k = 0; k < 4; ++k) file.data[headOffset + 8 + k] = (char)(adjustment >> (24 - 8 * k));
  return file.data;
}
