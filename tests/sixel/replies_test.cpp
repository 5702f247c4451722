#include <gtest/gtest.h>

#include <string>

#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

namespace {

struct Parsed {
  SixelTerminal terminal;
  std::string other;
};

Parsed Parse(const std::string& bytes) {
  Parsed parsed;
  SixelReplyParser parser;
  for (char b : bytes) parser.Feed((uint8_t)b, parsed.terminal, parsed.other);
  parser.Flush(parsed.other);
  return parsed;
}

}  // namespace

TEST(SixelReplies, RepliesArePickedOutAndKeysPassOn) {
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

TEST(SixelReplies, WhatIsNoReplyReachesTheKeysUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"keys with parameters", "\x1b[5~\x1b[1;5A"},
      {"a lone Esc, then text", "\x1bq"},
      {"an Esc cut short by the next", "\x1b[\x1b[A"},
      {"a reply of another kind", "\x1b[8;25;80t\x1b[?62$y"},
      {"an endless sequence", "\x1b[" + std::string(100, '1') + "t"},
      {"an Esc held at the end", "\x1b["},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.bytes);
    EXPECT_EQ(p.other, c.bytes) << c.name;
    EXPECT_FALSE(p.terminal.answered) << c.name;
    EXPECT_EQ(p.terminal.windowWidth, 0) << c.name;
  }
}

TEST(SixelReplies, DeviceAttributesWithoutFourMeanNoSixel) {
  Parsed p = Parse("\x1b[?62;14;22c");
  EXPECT_TRUE(p.terminal.answered);
  EXPECT_FALSE(p.terminal.sixel);
  // 4 only counts as an attribute, not as the class of device.
  EXPECT_FALSE(Parse("\x1b[?4c").terminal.sixel);
}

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
    const char* found;  // in the reason
  } cases[] = {
      {"no answer", [](SixelTerminal& t) { t.answered = false; }, true, "did not answer"},
      {"no sixel", [](SixelTerminal& t) { t.sixel = false; }, true, "lack 4"},
      {"no display mode", [](SixelTerminal& t) { t.displayMode = 0; }, true, "display mode"},
      {"too few registers", [](SixelTerminal& t) { t.colourRegisters = 8; }, true, "has 8"},
      {"no size", [](SixelTerminal& t) { t.cellWidth = t.cellHeight = 0; }, false, "pixels"},
  };
  for (const Case& c : cases) {
    SixelTerminal t = good;
    c.spoil(t);
    EXPECT_NE(SixelProblem(t, c.kernelKnowsPixels).find(c.found), std::string::npos) << c.name;
  }
  // The kernel's size stands in for the terminal's.
  SixelTerminal unsized = good;
  unsized.cellWidth = unsized.cellHeight = 0;
  EXPECT_EQ(SixelProblem(unsized, true), "");
}

TEST(SixelReplies, ALoneEscIsAKeyAtOnceButAReplySplitAcrossReadsIsKept) {
  SixelTerminal terminal;
  std::string other;
  SixelReplyParser parser;
  parser.Feed(0x1B, terminal, other);
  parser.EndOfRead(other);
  EXPECT_EQ(other, "\x1b");  // the Esc key, for the key decoder's own wait

  other.clear();
  for (char b : std::string("\x1b[6;1")) parser.Feed((uint8_t)b, terminal, other);
  parser.EndOfRead(other);
  EXPECT_EQ(other, "");
  for (char b : std::string("6;9t")) parser.Feed((uint8_t)b, terminal, other);
  EXPECT_EQ(other, "");
  EXPECT_EQ(terminal.cellHeight, 16);
  EXPECT_EQ(terminal.cellWidth, 9);
}
