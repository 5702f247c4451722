/*
 * Feeds raw terminal bytes to a KeyDecoder and checks the PC keys and cursor reports that come
 * out. Bytes go in one at a time, and finished keys are appended to the caller's vector. An Esc or
 * a sequence just begun is held in the decoder until later bytes settle it or Expire, standing in
 * for the timeout, gives it up. Cursor reports collect apart from the keys until TakeReports
 * fetches them. Held bytes carry over between calls, so each case gets a decoder of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_keys.h"

namespace {

// The keys for bytes fed in one go, then the ones a timeout adds.
std::vector<uint16_t> Decode(const std::string& bytes, bool expire = true) {
  KeyDecoder decoder;
  std::vector<uint16_t> keys;
  // char may be signed; the cast keeps bytes such as 0xC3 from turning negative.
  for (char b : bytes) decoder.Feed((uint8_t)b, keys);
  // Without this a final lone Esc would stay held and give no key.
  if (expire) decoder.Expire(keys);
  return keys;
}

using Keys = std::vector<uint16_t>;

}  // namespace

TEST(Keys, TerminalSequencesBecomePcKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    // A key is a scan code in the high byte and a character in the low one: x is 0x2D78.
    // Characters from UTF-8 have scan code 0, so é is 0x0082. In the huge parameter, 4294967302 is
    // 2^32 + 6; wrapped to 32 bits it would read as 6, which is PgDn.
    Keys keys;
  } cases[] = {
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left}},
      {"application arrows",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {PcKey::Up, PcKey::Down, PcKey::Right, PcKey::Left}},
      {"pages", "\x1b[5~\x1b[6~", {PcKey::PgUp, PcKey::PgDn}},
      {"home", "\x1b[H\x1b[1~\x1bOH\x1b[7~", {PcKey::Home, PcKey::Home, PcKey::Home, PcKey::Home}},
      {"end", "\x1b[F\x1b[4~\x1bOF\x1b[8~", {PcKey::End, PcKey::End, PcKey::End, PcKey::End}},
      {"modifiers ignored", "\x1b[1;5A\x1b[6;2~", {PcKey::Up, PcKey::PgDn}},
      {"Shift and a function key its own key",
       "\x1b[1;2R\x1b[13;2~\x1b[21;2~\x1b[1;5R",
       {PcKey::ShiftFunction(3), PcKey::ShiftFunction(3), PcKey::ShiftFunction(10),
        PcKey::Function(3)}},
      {"F1", "\x1bOP\x1b[11~\x1b[[A", {PcKey::F1, PcKey::F1, PcKey::F1}},
      {"F12", "\x1b[24~", {0x8600}},
      {"unknown sequences vanish", "\x1b[200~\x1b[99z\x1bOz", {}},
      // A number that overflows, or one too large, is no key and no wrap-around.
      {"huge parameter", "\x1b[4294967302~\x1b[B", {PcKey::Down}},
      {"parameter past the bound", "\x1b[10006~\x1b[9999~x", {0x2D78}},
      {"malformed parameters", "\x1b[6:2~\x1b[<6~\x1b[6 ~\x1b[6=~", {}},
      // An overlong sequence goes whole, to its final byte; nothing of it is typed.
      {"overlong sequence", "\x1b[" + std::string(40, '1') + "6~x", {0x2D78}},
      {"overlong sequence cut by a control", "\x1b[" + std::string(20, '5') + "\r", {PcKey::Enter}},
      {"lone Esc", "\x1b", {PcKey::Esc}},
      {"Esc Esc", "\x1b\x1b", {PcKey::Esc, PcKey::Esc}},
      {"Esc then a letter", "\x1bx", {PcKey::Esc, 0x2D78}},
      {"cut sequence", "\x1b[", {PcKey::Esc, 0x1A5B}},
      {"sequence broken by Esc", "\x1b[\x1b[B", {PcKey::Esc, 0x1A5B, PcKey::Down}},
      {"Ctrl+letters",
       "\x01\x02\x03\x04\x05\x06\x1a",
       {0x1E01, 0x3002, 0x2E03, 0x2004, 0x1205, 0x2106, 0x2C1A}},
      {"Enter Tab Backspace", "\r\t\x7f", {PcKey::Enter, PcKey::Tab, PcKey::Backspace}},
      {"printable", "aZ 1~", {0x1E61, 0x2C5A, 0x3920, 0x0231, 0x297E}},
      {"UTF-8 to code page 437", "\xc3\xa9\xe2\x96\x91", {0x0082, 0x00B0}},
      {"UTF-8 without a code",
       "\xe4\xb8\x80"
       "a",
       {0x1E61}},
      {"broken UTF-8",
       "\xc3"
       "a\x80",
       {0x1E61}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(Keys, AnEscWaitsForWhatFollowsUntilTheTimeout) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed(0x1B, keys);
  // So far the byte could be the Esc key or the start of a sequence, so no key is given yet.
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.Feed('[', keys);
  decoder.Feed('B', keys);
  EXPECT_EQ(keys, Keys{PcKey::Down});
  EXPECT_FALSE(decoder.pending());
  decoder.Expire(keys);  // nothing held: nothing added
  EXPECT_EQ(keys, Keys{PcKey::Down});
}

// The terminal's cursor reports (answers to CSI 6n, asked on row 2 or
// below) are taken out; whatever comes of them, never a key, however they
// are spoilt. F3 with modifiers (CSI 1 ; m R) stays a key.
TEST(Keys, CursorReportsAreAnswersNeverKeys) {
  using Reports = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::string bytes;
    Keys keys;
    // Row and column pairs in order of arrival. Numbers up to 9999 count and 10000 does not;
    // 4294967299 is 2^32 + 3 and must not wrap to column 3.
    Reports reports;
  } cases[] = {
      {"two reports among keys",
       "x\x1b[2;3R\x1b[B\x1b[2;5Rx",
       {0x2D78, PcKey::Down, 0x2D78},
       {{2, 3}, {2, 5}}},
      {"the largest numbers", "\x1b[9999;9999R", {}, {{9999, 9999}}},
      {"row 1 is F3's", "\x1b[1;5R\x1b[1;2R", {PcKey::Function(3), PcKey::ShiftFunction(3)}, {}},
      {"cut short by the end of input", "\x1b[2;3", {}, {}},
      {"cut short by a key", "\x1b[2;3\x1b[A", {PcKey::Up}, {}},
      {"cut short by a control", "\x1b[2;\r", {PcKey::Enter}, {}},
      {"huge numbers", "\x1b[2;10000R\x1b[99999;3Rx", {0x2D78}, {}},
      {"numbers that overflow", "\x1b[2;4294967299R\x1b[B", {PcKey::Down}, {}},
      {"overlong", "\x1b[2;" + std::string(40, '7') + "Rx", {0x2D78}, {}},
      {"three numbers", "\x1b[2;3;4R", {}, {}},
      {"no column", "\x1b[2;R\x1b[2;0R", {}, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    Keys keys;
    for (char b : c.bytes) decoder.Feed((uint8_t)b, keys);
    // A report cut after its digits leaves nothing here, unlike a bare ESC [, which expires as two
    // keys.
    decoder.Expire(keys);
    Reports reports;
    for (const CursorReport& r : decoder.TakeReports()) reports.emplace_back(r.row, r.column);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(reports, c.reports) << c.name;
  }
}

TEST(Keys, CursorReportsKeptAreBounded) {
  KeyDecoder decoder;
  Keys keys;
  for (int n = 0; n < 100; ++n) {
    // No report is fetched in between, so they pile up. The count below can match only while
    // MostReports is at most the 100 sent.
    for (char b : std::string("\x1b[3;7R")) decoder.Feed((uint8_t)b, keys);
  }
  EXPECT_EQ(decoder.TakeReports().size(), KeyDecoder::MostReports);
  // The first call emptied the store.
  EXPECT_TRUE(decoder.TakeReports().empty());
  EXPECT_TRUE(keys.empty());
}
