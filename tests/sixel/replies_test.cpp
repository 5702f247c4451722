/*
 * Checks how a terminal's answers about sixel graphics are separated from typed keys arriving in
 * the same byte stream. SixelReplyParser takes one byte at a time, stores what valid replies say
 * in a SixelTerminal and appends key bytes to a second string. Damaged or unknown replies must
 * show up in neither. SixelProblem then turns the collected answers into a reason why sixel cannot
 * be used, or an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

namespace {

struct Parsed {
  SixelTerminal terminal;
  std::string other;
};

// Runs one whole input through a new parser. Flush comes last because no later byte will settle a
// sequence still held back.
Parsed Parse(const std::string& bytes) {
  Parsed parsed;
  SixelReplyParser parser;
  for (char b : bytes) parser.Feed((uint8_t)b, parsed.terminal, parsed.other);
  parser.Flush(parsed.other);
  return parsed;
}

}  // namespace

TEST(SixelReplies, RepliesArePickedOutAndKeysPassOn) {
  // Size replies carry the height before the width: 4;400;720 is a window 720 wide and 400 high,
  // and 6;16;9 a cell 9 wide and 16 high. The keys between the replies must come out joined, in
  // the order typed.
  Parsed p = Parse(
      "\x1b[?80;2$y"
      "\x1b[B"  // Down typed in between
      "\x1b[?1;0;256S\x1b[?2;0;1000;1000S"
      "\x1b[4;400;720t"
      "x"
      "\x1b[6;16;9t"
      "\x1b[?63;1;4;22c"
      "\x1bOA");
  EXPECT_EQ(p.other, "\x1b[Bx\x1bOA");
  EXPECT_TRUE(p.terminal.answered);
  EXPECT_TRUE(p.terminal.sixel);
  EXPECT_EQ(p.terminal.displayMode, 2);
  EXPECT_EQ(p.terminal.colourRegisters, 256);
  EXPECT_EQ(p.terminal.largestWidth, 1000);
  EXPECT_EQ(p.terminal.largestHeight, 1000);
  EXPECT_EQ(p.terminal.windowWidth, 720);
  EXPECT_EQ(p.terminal.windowHeight, 400);
  EXPECT_EQ(p.terminal.cellWidth, 9);
  EXPECT_EQ(p.terminal.cellHeight, 16);
}

// Shift+F4 ends in S like the colour register reply, but it lacks the question mark after the
// bracket, so it has to pass as a key.
TEST(SixelReplies, KeysReachTheKeysUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"keys with parameters", "\x1b[5~\x1b[1;5A"},
      {"a lone Esc, then text", "\x1bq"},
      {"an SS3 key", "\x1bOA"},
      {"F4 with Shift, which ends as a reply does", "\x1b[1;2S"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.bytes);
    EXPECT_EQ(p.other, c.bytes) << c.name;
    // Only a device attributes reply sets answered, so keys must leave it false.
    EXPECT_FALSE(p.terminal.answered) << c.name;
  }
}

// A terminal, a multiplexer or a remote host may send anything: what is
// no key is dropped (an Esc inside it would end the run), and what comes
// after it is read as ever.
TEST(SixelReplies, MalformedAnswersNeverReachTheKeys) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short (by the Esc after it)", "\x1b[6;16"},
      {"a device attributes reply cut short", "\x1b[?63;4"},
      {"a control byte inside", "\x1b[6;16;9\r"},
      {"a reply of another kind", "\x1b[8;25;80t\x1b[?62$y\x1b[>1;2c"},
      {"a size reply with a parameter too many", "\x1b[6;16;9;1t"},
      {"an endless sequence", "\x1b[" + std::string(300, '1') + "t"},
      {"an endless sequence cut short", "\x1b[" + std::string(300, '1')},
      {"string replies", "\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07"},
      {"a string reply with an Esc inside", "\x1b_Gi=1;\x1b\x1b\\"},
      {"an endless string reply", "\x1bP" + std::string(1000, 'q') + "\x1b\\"},
      {"a string reply cut short", "\x1b_Gi=31;OK"},
      {"an Esc and [ held", "\x1b["},
      {"an Esc right before an Esc", "\x1b"},
  };
  for (const Case& c : cases) {
    // The Esc of Down breaks off whatever is unfinished.
    Parsed p = Parse(c.bytes + "\x1b[Bx");
    // Exactly one Down and the x may remain. In the last row two Escs meet, and only the second,
    // which begins Down, is passed on.
    EXPECT_EQ(p.other, "\x1b[Bx") << c.name;
    EXPECT_FALSE(p.terminal.answered) << c.name;
    // Catches a reply accepted in part: 6;16;9;1 would give a width of 9 if its surplus parameter
    // were just ignored.
    EXPECT_EQ(p.terminal.cellWidth, 0) << c.name;
  }
}

// The limits themselves are accepted: cells of 64 by 128, windows of 16384 either way, 4096
// registers. One number past its limit discards the whole reply, so 4;400;16385 leaves the height
// at 0 as well. The largest image size differs: a value too big is lowered to 16384, though a zero
// still voids the reply.
TEST(SixelReplies, NumbersBeyondTheirBoundsAreNoAnswer) {
  struct Case {
    const char* reply;
    // The values expected after the reply; 0 means that the field was left unset.
    int cellWidth, cellHeight, windowWidth, windowHeight, registers, largestWidth, largestHeight;
  } cases[] = {
      {"\x1b[6;128;64t", 64, 128, 0, 0, 0, 0, 0},
      {"\x1b[6;129;9t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[6;16;65t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[6;999999;999999t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[6;0;9t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[4;16384;16384t", 0, 0, 16384, 16384, 0, 0, 0},
      {"\x1b[4;400;16385t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[4;99999999999999999999;720t", 0, 0, 0, 0, 0, 0, 0},
      {"\x1b[?1;0;4096S", 0, 0, 0, 0, 4096, 0, 0},
      {"\x1b[?1;0;4097S", 0, 0, 0, 0, 0, 0, 0},
      // A largest image beyond any window is no limit short of the bound.
      {"\x1b[?2;0;99999;1000S", 0, 0, 0, 0, 0, 16384, 1000},
      {"\x1b[?2;0;0;1000S", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.reply);
    // A refused reply is still a reply, so none of its bytes may turn into keys.
    EXPECT_EQ(p.other, "") << c.reply;
    EXPECT_EQ(p.terminal.cellWidth, c.cellWidth) << c.reply;
    EXPECT_EQ(p.terminal.cellHeight, c.cellHeight) << c.reply;
    EXPECT_EQ(p.terminal.windowWidth, c.windowWidth) << c.reply;
    EXPECT_EQ(p.terminal.windowHeight, c.windowHeight) << c.reply;
    EXPECT_EQ(p.terminal.colourRegisters, c.registers) << c.reply;
    EXPECT_EQ(p.terminal.largestWidth, c.largestWidth) << c.reply;
    EXPECT_EQ(p.terminal.largestHeight, c.largestHeight) << c.reply;
  }
}

TEST(SixelReplies, ALongDeviceAttributesReplyIsTaken) {
  std::string attributes = "\x1b[?65";
  // The filler runs through 1, 2 and 3, so the only 4 is the one at i = 30. It stands at byte
  // offset 66 of 86, where a parser that kept just the first 64 bytes would miss it.
  for (int i = 0; i < 40; ++i) attributes += ";" + std::to_string(i == 30 ? 4 : 1 + i % 3);
  attributes += "c";
  ASSERT_GT(attributes.size(), 64u);
  ASSERT_LT(attributes.size(), SixelReplyParser::LongestReply);
  Parsed p = Parse(attributes);
  EXPECT_TRUE(p.terminal.answered);
  EXPECT_TRUE(p.terminal.sixel);
  EXPECT_EQ(p.other, "");
}

// The 14 holds the digit 4 but is another attribute: whole numbers are compared.
TEST(SixelReplies, DeviceAttributesWithoutFourMeanNoSixel) {
  Parsed p = Parse("\x1b[?62;14;22c");
  EXPECT_TRUE(p.terminal.answered);
  EXPECT_FALSE(p.terminal.sixel);
  // 4 only counts as an attribute, not as the class of device.
  EXPECT_FALSE(Parse("\x1b[?4c").terminal.sixel);
}

// Starts from a terminal with nothing wrong and spoils one property at a time. The register count
// is left unset in the good one and is no problem, whereas a reported count of 8 is.
TEST(SixelReplies, ProblemsNameWhatTheTerminalLacks) {
  SixelTerminal good;
  good.answered = good.sixel = true;
  good.displayMode = 2;
  good.cellWidth = 9;
  good.cellHeight = 16;
  EXPECT_EQ(SixelProblem(good, false), "");

  struct Case {
    const char* name;
    void (*spoil)(SixelTerminal&);
    bool kernelKnowsPixels;
    // Only a fragment is searched for, so the rest of the sentence can be reworded.
    const char* found;  // in the reason
  } cases[] = {
      {"no answer", [](SixelTerminal& t) { t.answered = false; }, true, "did not answer"},
      {"no sixel", [](SixelTerminal& t) { t.sixel = false; }, true, "lack 4"},
      {"no display mode", [](SixelTerminal& t) { t.displayMode = 0; }, true, "display mode"},
      {"too few registers", [](SixelTerminal& t) { t.colourRegisters = 8; }, true, "has 8"},
      {"no size", [](SixelTerminal& t) { t.cellWidth = t.cellHeight = 0; }, false, "pixels"},
  };
  for (const Case& c : cases) {
    // A copy, so that one case's damage does not reach the next.
    SixelTerminal t = good;
    c.spoil(t);
    EXPECT_NE(SixelProblem(t, c.kernelKnowsPixels).find(c.found), std::string::npos) << c.name;
  }
  // The kernel's size stands in for the terminal's.
  SixelTerminal unsized = good;
  unsized.cellWidth = unsized.cellHeight = 0;
  EXPECT_EQ(SixelProblem(unsized, true), "");
}

// EndOfRead tells the parser that no more bytes are at hand for now. A lone Esc is then released,
// since holding it would delay the key, while a sequence that has already begun as a reply stays
// held.
TEST(SixelReplies, ALoneEscIsAKeyAtOnceButAReplySplitAcrossReadsIsKept) {
  SixelTerminal terminal;
  std::string other;
  SixelReplyParser parser;
  parser.Feed(0x1B, terminal, other);
  parser.EndOfRead(other);
  EXPECT_EQ(other, "\x1b");  // the Esc key, for the key decoder's own wait

  other.clear();
  // The break falls inside a number: 6;1 and then 6;9t must join to 6;16;9t, a height of 16 and a
  // width of 9.
  for (char b : std::string("\x1b[6;1")) parser.Feed((uint8_t)b, terminal, other);
  parser.EndOfRead(other);
  EXPECT_EQ(other, "");
  for (char b : std::string("6;9t")) parser.Feed((uint8_t)b, terminal, other);
  EXPECT_EQ(other, "");
  EXPECT_EQ(terminal.cellHeight, 16);
  EXPECT_EQ(terminal.cellWidth, 9);
}
