#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/terminal_charset.h"
#include "platform/host/run/locale_charset.h"

namespace {

// The box corner, line and wall of code page 437's double frame, and a shade.
constexpr uint8_t Corner = 0xC9, Line = 0xCD, Wall = 0xBA, Shade = 0xB1;

TEST(GlyphEncoding, SevenBitGlyphsUseTheAlternateSetTheTerminalAnnounces) {
  struct Case {
    const char* term;
    std::string corner, line, shade;
  };
  const Case cases[] = {
      {"xterm", "\x1b(0l\x1b(B", "\x1b(0q\x1b(B",
       "\x1b(0"
       "a\x1b(B"},
      {"vt100", "\x0el\x0f", "\x0eq\x0f",
       "\x0e"
       "a\x0f"},
      // The ANSI entry's drawings are 8-bit bytes, and a dumb terminal has
      // none: ASCII likenesses stand in.
      {"ansi", "+", "=", "%"},
      {"dumb", "+", "=", "%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    GlyphEncoding glyphs = GlyphEncoding::SevenBit(ReadTerminalCaps(c.term, -1));
    EXPECT_FALSE(glyphs.utf8());
    EXPECT_EQ(glyphs.Bytes(Corner), c.corner);
    EXPECT_EQ(glyphs.Bytes(Line), c.line);
    EXPECT_EQ(glyphs.Bytes(Shade), c.shade);
    EXPECT_EQ(glyphs.Bytes('A'), "A");
    for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(glyphs.Bytes((uint8_t)code), " ");
    // The file byte 9Bh, and every other, goes out as 7-bit printable bytes
    // and the terminal's own switches.
    for (int code = 0; code < 256; ++code) {
      for (char byte : glyphs.Bytes((uint8_t)code)) {
        EXPECT_LT((unsigned char)byte, 0x80) << "code " << code;
      }
    }
    EXPECT_EQ(glyphs.Bytes(0x9B), "c");
  }
}

TEST(GlyphEncoding, SwitchesBetweenAlternateGlyphsAreDropped) {
  GlyphEncoding glyphs = GlyphEncoding::SevenBit(ReadTerminalCaps("xterm", -1));
  std::string out = "\x1b[H" + glyphs.Bytes(Corner) + glyphs.Bytes(Line) + glyphs.Bytes(Line) +
                    "A" + glyphs.Bytes(Wall);
  glyphs.Compact(out);
  EXPECT_EQ(out, "\x1b[H\x1b(0lqq\x1b(BA\x1b(0x\x1b(B");
  // UTF-8 has no switches to drop.
  std::string utf8 = GlyphEncoding::Utf8().Bytes(Corner) + GlyphEncoding::Utf8().Bytes(Line);
  EXPECT_EQ(utf8, "╔═");
  GlyphEncoding::Utf8().Compact(utf8);
  EXPECT_EQ(utf8, "╔═");
}

// Sets the locale's variables for a test and puts them back after.
class LocaleVariables {
 public:
  LocaleVariables() {
    for (int i = 0; i < 3; ++i) {
      const char* value = getenv(Names[i]);
      had_[i] = value != nullptr;
      if (value) saved_[i] = value;
    }
  }
  ~LocaleVariables() {
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) {
        setenv(Names[i], saved_[i].c_str(), 1);
      } else {
        unsetenv(Names[i]);
      }
    }
  }
  static constexpr const char* Names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

 private:
  bool had_[3];
  std::string saved_[3];
};

TEST(GlyphEncoding, TheLocaleChoosesUtf8) {
  LocaleVariables restore;
  const TerminalCaps xterm = ReadTerminalCaps("xterm", -1);
  struct Case {
    const char *lcAll, *lang;
    bool utf8;
  } cases[] = {
      {"", "C.UTF-8", true},
      {"", "C", false},
      {"C", "C.UTF-8", false},
      {"", "no_SUCH.UTF-8", false},  // a locale that is not there is the C locale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + " " + c.lang);
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_CTYPE", "", 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8);
    EXPECT_EQ(GlyphEncoding::ForLocale(xterm).utf8(), c.utf8);
  }
}

}  // namespace
