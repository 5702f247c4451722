// The lines as UTF-8 text and as a web page: what reaches the bytes of
// each, where a fault would garble or lose text, or break the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/font_table.h"
#include "platform/host/picture/text_lines_html.h"
#include "platform/host/picture/text_lines_utf8.h"

namespace {

// The size is passed along, so a NUL in chars is a character code like the others and does not end
// the line.
std::string Utf8Line(const std::string& chars) {
  std::string out;
  AppendUtf8Line((const uint8_t*)chars.data(), (int)chars.size(), out);
  return out;
}

TEST(TextExport, EveryCodeItsPictureNoControlLeft) {
  struct Case {
    const char* what;
    std::string chars, text;
  } cases[] = {
      {"ASCII as it is", "Hello, World!", "Hello, World!\n"},
      {"empty line", "", "\n"},
      {"line graphics", "\xc9\xcd\xbb\xb0\xdb", "╔═╗░█\n"},
      {"accents, Greek", "\x82\x9c\xe0\xe1", "é£αß\n"},
      {"control codes as drawings", std::string("\x01\x07\x08\x09\x0a\x1b\x7f", 7), "☺•◘○◙←⌂\n"},
      {"the blank codes as spaces", std::string("\x00 \xff", 3), "   \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Line(c.chars), c.text) << c.what;
  // A line longer than the page is cut at its 80th character.
  EXPECT_EQ(Utf8Line(std::string(79, 'a') + "bc"), std::string(79, 'a') + "b\n");
  // All 256 codes go through in slices of 80, since a longer line would be cut and its remaining
  // codes left unchecked. The last slice starts at 240 and holds 16.
  std::string all;
  for (int code = 0; code < 256; ++code) all += (char)code;
  for (int at = 0; at < 256; at += 80) {
    std::string text = Utf8Line(all.substr(at, 80));
    // The loop stops short of the last byte, the newline that ends the line and the one control
    // byte expected.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      // Bytes of multibyte UTF-8 characters are 0x80 and up; as a signed char they would be
      // negative and fail the comparison with 0x20.
      unsigned char b = (unsigned char)text[i];
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "code " << at << "+: byte " << (int)b;
    }
  }
}

HtmlPageLook Look() {
  HtmlPageLook look{FontTable.bytes, {}, 0x08};
  // Each palette entry is a grey of its own: colour 8 is 888888 and colour 15 is FFFFFF. The
  // page's attribute 0x08 therefore means 888888 on black, which the page test looks for.
  for (int c = 0; c < HtmlPaletteColours; ++c) look.palette[c] = 0x111111u * (uint32_t)c;
  return look;
}

std::string HtmlLine(const std::vector<uint16_t>& cells) {
  std::string out;
  AppendHtmlLine(cells.data(), (int)cells.size(), Look(), out);
  return out;
}

std::vector<uint16_t> Cells(const std::string& chars, uint8_t attribute) {
  std::vector<uint16_t> cells;
  // The code goes in the low byte and the attribute in the high one: 'R' (0x52) in 0x4f gives
  // 0x4F52. Without the uint8_t cast a code above 0x7F could sign-extend over the attribute.
  for (char c : chars) cells.push_back((uint16_t)((uint8_t)c | attribute << 8));
  return cells;
}

// Joins runs of cells so that a case can change colour within a line; a is taken by value, so the
// caller's vector stays as it was.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In the classes f is the foreground colour and b the background, left out when it is the page's.
// A blank shows no foreground, so its own is ignored: the 0x07 space stays inside the f12 span,
// and the 0x17 blanks come out as f8 b1, not f7 b1.
TEST(HtmlExport, LinesKeepTheirTextAndColours) {
  struct Case {
    const char* what;
    std::vector<uint16_t> cells;
    std::string html;
  } cases[] = {
      {"page colours: no markup", Cells("PLAIN", 0x08), "PLAIN\n"},
      {"markup characters escaped", Cells("<a href=\"x\">&amp;", 0x08),
       "&lt;a href=\"x\"&gt;&amp;amp;\n"},
      {"controls as drawings", Cells(std::string("\x01\x0d\x1b", 3), 0x08), "☺♪←\n"},
      {"blanks at the end in the page's background left out",
       Cells("END   ", 0x08) + Cells("  ", 0x07), "END\n"},
      {"blanks at the end on another background kept", Cells("A", 0x08) + Cells("  ", 0x17),
       "A<span class=\"f8 b1\">  </span>\n"},
      {"a run of one colour in one span", Cells("AB", 0x0c) + Cells(" ", 0x07) + Cells("C", 0x0c),
       "<span class=\"f12\">AB C</span>\n"},
      {"colours change", Cells("R", 0x4f) + Cells("G", 0x08), "<span class=\"f15 b4\">R</span>G\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlLine(c.cells), c.html) << c.what;
  EXPECT_EQ(HtmlLine(Cells(std::string(81, 'x'), 0x08)), std::string(80, 'x') + "\n");
  // Bit 7 blinks (shown steady) or, with iCE colours, lights the background.
  for (bool bright : {false, true}) {
    HtmlPageLook look = Look();
    look.brightBackgrounds = bright;
    std::string out;
    // 0xC1 is foreground 1 with a high half of 0xC: background 12 when all four bits count, 4 when
    // bit 7 is taken off for blinking.
    std::vector<uint16_t> cells = Cells("B", 0xC1);
    AppendHtmlLine(cells.data(), 1, look, out);
    EXPECT_EQ(out,
              bright ? "<span class=\"f1 b12\">B</span>\n" : "<span class=\"f1 b4\">B</span>\n");
  }
}

TEST(HtmlExport, ThePageStandsAlone) {
  // Only the escape byte is a control character, so the printable "[31m" after it stays in the
  // title.
  std::string start = HtmlPageStart("<ME & YOU>\x1b[31m.NFO", Look());
  // The title escaped, its control character dropped.
  EXPECT_NE(start.find("<title>&lt;ME &amp; YOU&gt;[31m.NFO</title>"), std::string::npos);
  // The font inside the page, nothing fetched.
  EXPECT_NE(start.find("src:url(data:font/ttf;base64,AAEAAA"), std::string::npos);
  EXPECT_EQ(start.find("http"), std::string::npos);
  // The first line follows the line break the parser drops after <pre>.
  EXPECT_EQ(start.substr(start.size() - 6), "<pre>\n");
  EXPECT_NE(start.find("color:#888888;background:#000000"), std::string::npos);
  // The end closes the pre element that the start leaves open for the lines.
  EXPECT_EQ(HtmlPageEnd(), "</pre></body></html>\n");
}

}  // namespace
