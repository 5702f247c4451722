#include "platform/host/programs/printable_name.h"

#include <gtest/gtest.h>

#include <cstdlib>

// In a UTF-8 locale (the one the first call finds is kept), printable
// characters stay and every control, C1 control and broken sequence becomes \xNN.
TEST(PrintableName, NoByteOfANameActsOnTheTerminal) {
  setenv("LC_ALL", "C.UTF-8", 1);
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"release.nfo", "release.nfo"},
      {"dir/with space.nfo", "dir/with space.nfo"},
      {"\x1b[2J\x07", "\\x1B[2J\\x07"},
      {"tab\there\nnl", "tab\\x09here\\x0Anl"},
      {"del\x7f", "del\\x7F"},
      {"caf\xc3\xa9.nfo", "caf\xc3\xa9.nfo"},                    // U+00E9 stays
      {"\xe2\x95\x94\xe2\x95\x90", "\xe2\x95\x94\xe2\x95\x90"},  // box drawing stays
      {"c1\xc2\x9b"
       "31m",
       "c1\\xC2\\x9B31m"},                  // U+009B, the 8-bit CSI
      {"\xc2\xa0", "\xc2\xa0"},             // U+00A0, the first printable
      {"cut\xc3", "cut\\xC3"},              // a sequence cut short
      {"\xc0\xaf", "\\xC0\\xAF"},           // an overlong form
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xff\xfe", "\\xFF\\xFE"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown) << c.name;
}
