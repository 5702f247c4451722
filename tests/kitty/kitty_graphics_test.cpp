/*
 * Checks the commands written for the kitty graphics protocol and the reading of a terminal's
 * answers. The writing tests compare the output string whole, or split it with Commands to look at
 * each chunk. The reading tests feed bytes one at a time to a SixelReplyParser, which records what
 * it learns in a SixelTerminal and passes typed characters on as keys.
 */
#include "platform/host/frontends/terminal/kitty/kitty_graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

namespace {

// The commands of out: each one's keys and payload.
struct Command {
  std::string keys, payload;
};

std::vector<Command> Commands(const std::string& out) {
  std::vector<Command> commands;
  size_t at = 0;
  while ((at = out.find("\x1b_G", at)) != std::string::npos) {
    size_t semicolon = out.find(';', at), end = out.find("\x1b\\", at);
    // A command without a payload has no semicolon, so the search finds none or one in a later
    // command. Clamping to the end makes the whole body keys and leaves the payload empty.
    if (semicolon == std::string::npos || semicolon > end) semicolon = end;
    Command c;
    c.keys = out.substr(at + 3, semicolon - at - 3);
    if (semicolon < end) c.payload = out.substr(semicolon + 1, end - semicolon - 1);
    commands.push_back(c);
    at = end + 2;
  }
  return commands;
}

}  // namespace

TEST(KittyGraphics, Base64) {
  struct Case {
    const char *bytes, *encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendBase64(c.bytes, out);
    EXPECT_EQ(out, c.encoded) << c.bytes;
  }
  std::string out;
  // The explicit length keeps the NUL byte. FF FE 00 splits into the six-bit values 63, 63, 56 and
  // 0, hence "//4A".
  AppendBase64(std::string("\xff\xfe\x00", 3), out);
  EXPECT_EQ(out, "//4A");
}

TEST(KittyGraphics, AnImageGoesInChunksTheFirstCarryingTheKeys) {
  struct Case {
    // A full chunk is 4096 characters, encoding 3072 bytes, so 3073 bytes need a second chunk and
    // 100000 need 33.
    size_t bytes, chunks;
  } cases[] = {{3, 1}, {3072, 1}, {3073, 2}, {3 * 4096, 4}, {100000, 33}};
  for (const Case& c : cases) {
    std::string data(c.bytes, '\x5a'), out, encoded;
    KittyPlace place;
    place.offsetX = 4;
    place.offsetY = 7;
    place.z = 3;
    AppendKittyShow(9, KittyFormat::Png, 720, 400, data, place, out);
    std::vector<Command> commands = Commands(out);
    ASSERT_EQ(commands.size(), c.chunks) << c.bytes;
    std::string keys = "a=T,i=9,f=100,X=4,Y=7,z=3,C=1,q=2";
    // An image that fits in one chunk carries no m key at all.
    EXPECT_EQ(commands[0].keys, c.chunks > 1 ? keys + ",m=1" : keys) << c.bytes;
    std::string joined;
    for (size_t i = 0; i < commands.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(commands[i].keys, i + 1 < commands.size() ? "m=1" : "m=0") << i;
      }
      EXPECT_LE(commands[i].payload.size(), KittyChunk);
      // Chunks end on whole base64 groups, so padding can stand only at the end of the joined
      // text.
      EXPECT_EQ(commands[i].payload.size() % 4, 0u);
      joined += commands[i].payload;
    }
    AppendBase64(data, encoded);
    EXPECT_EQ(joined, encoded) << c.bytes;
  }
}

TEST(KittyGraphics, PlacementsByIdAskForErrorsOnlyAndEveryChunkSaysSo) {
  KittyPlace place;
  place.offsetX = 4;
  place.offsetY = 7;
  place.placement = 3;
  // q=1 silences only OK answers, q=2 errors as well. With errors wanted the later chunks repeat
  // q=1; in the test above they carry m alone.
  place.errorsWanted = true;
  std::string out;
  AppendKittyPlace(1234567, place, out);
  EXPECT_EQ(out, "\x1b_Ga=p,i=1234567,p=3,X=4,Y=7,C=1,q=1\x1b\\");
  out.clear();
  AppendKittyUnplace(1234567, 3, out);
  EXPECT_EQ(out, "\x1b_Ga=d,d=i,i=1234567,p=3,q=2\x1b\\");
  out.clear();
  AppendKittyShow(1234567, KittyFormat::Png, 720, 16, std::string(2 * 3072 + 1, 'x'), place, out);
  std::vector<Command> commands = Commands(out);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].keys, "a=T,i=1234567,p=3,f=100,X=4,Y=7,C=1,q=1,m=1");
  EXPECT_EQ(commands[1].keys, "m=1,q=1");
  EXPECT_EQ(commands[2].keys, "m=0,q=1");
}

TEST(KittyGraphics, AnErrorAnswerToACommandIsARefusalAndNeverKeys) {
  struct Case {
    std::string answer;
    bool refused;
  } cases[] = {
      {"\x1b_Gi=1234567,p=3;ENOENT:Put command refers to non-existent image\x1b\\", true},
      {"\x1b_Gi=1234567;ENOSPC:no space\x1b\\", true},
      {"\x1b_Gi=1234567,p=3;OK\x1b\\", false},
      {"\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\", false},  // the query's: no protocol
      {"\x1b_Gi=1234567;EINVAL" + std::string(400, 'x') + "\x1b\\", false},  // overlong: dropped
      {"\x1b_Gi=1234567;ENOENT", false},  // broken off by the next answer
  };
  for (const Case& c : cases) {
    SixelTerminal terminal;
    std::string keys;
    SixelReplyParser parser;
    // The typed j and k must be the only keys to come out. The attributes reply after each answer
    // starts with an escape, which cuts off an unfinished answer, and the k still gets through.
    for (char b : "j" + c.answer + "\x1b[?62;22ck") parser.Feed((uint8_t)b, terminal, keys);
    EXPECT_EQ(terminal.kittyRefused, c.refused) << c.answer;
    EXPECT_FALSE(terminal.kittyGraphics) << c.answer;
    EXPECT_EQ(keys, "jk") << c.answer;
  }
}

TEST(KittyGraphics, RawPixelsCarryTheirSizeAndDeletionFreesTheData) {
  std::string out;
  // Format 24 is three bytes a pixel, so 2 by 1 pixels take six bytes, or eight characters.
  AppendKittyShow(1, KittyFormat::Rgb, 2, 1, std::string(6, '\0'), KittyPlace(), out);
  EXPECT_EQ(out, "\x1b_Ga=T,i=1,f=24,s=2,v=1,C=1,q=2;AAAAAAAA\x1b\\");
  out.clear();
  AppendKittyDelete(5, out);
  EXPECT_EQ(out, "\x1b_Ga=d,d=I,i=5,q=2\x1b\\");
}

// The query's id is 31, so an OK for 32 proves nothing.
TEST(KittyGraphics, OnlyAnOkToTheQueryMeansTheTerminalSpeaksIt) {
  struct Case {
    const char* answer;
    bool speaks;
  } cases[] = {
      {"\x1b_Gi=31;OK\x1b\\", true},
      {"\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\", false},
      {"\x1b_Gi=32;OK\x1b\\", false},
      {"\x1b_Gi=31;OK", false},  // never ended
  };
  for (const Case& c : cases) {
    SixelTerminal terminal;
    std::string keys;
    SixelReplyParser parser;
    for (char b : std::string(c.answer) + "\x1b[?62;22c") parser.Feed((uint8_t)b, terminal, keys);
    EXPECT_EQ(terminal.kittyGraphics, c.speaks) << c.answer;
    EXPECT_EQ(keys, "") << c.answer;
  }
}
