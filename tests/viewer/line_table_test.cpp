/*
 * Feeds files made from byte strings to the line loader and checks what it leaves behind: the
 * stored lines, the report on row 1, the exit code and how the load ended. LoadBytes writes the
 * file and runs the load on a TestMachine; the line table and its count are globals, so the tests
 * read them afterwards, and a further RunProcedure on the same machine can measure or free the
 * loaded heap. The heap cases rest on two numbers: blocks take whole 16-byte paragraphs, and a
 * line is stored only while more than 80 bytes are free. Calls to ReleaseBlock pass through a
 * recorder that notes their order and sizes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/viewer/loader_fixture.h"

using Lines = std::vector<std::string>;

namespace {

// One file and the lines it must give. The bytes are a std::string because a case may hold a zero
// byte, at which a plain C string would end.
struct LineRuleCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

std::string Repeat(char c, int n) { return std::string(n, c); }

std::string RepeatText(const std::string& text, int n) {
  std::string s;
  while (n-- > 0) s += text;
  return s;
}

// A CR ends a line and takes an LF directly behind it along; any other LF is text, 0x1A ends the
// file, and a line keeps its first 80 characters. An LF kept as text counts towards the 80: 50 + 1
// + 29 in the long LF-only case. In the last case the CR is byte 512 and its LF byte 513. Literals
// are split after \x1a because the hex escape would otherwise take the following A, B, C or D as
// more digits.
const LineRuleCase LineRuleCases[] = {
    {"empty file", "", {}},
    {"Ctrl+Z first",
     "\x1a"
     "AB\r\n",
     {}},
    {"CR LF then a last line without CR", "A\r\nB", {"A", "B"}},
    {"CR LF CR LF at the end: an empty last line", "A\r\n\r\n", {"A", ""}},
    {"a line end at the very end opens no line", "A\r\n", {"A"}},
    {"a lone CR ends a line", "A\rB", {"A", "B"}},
    {"CR CR LF: a line end, then an empty line", "A\r\r\nB", {"A", "", "B"}},
    {"LF-only ends: one line up to the first CR", "A\nB\nC\rD", {"A\nB\nC", "D"}},
    {"LF before CR is text", "A\n\r\nB", {"A\n", "B"}},
    {"LF CR: the LF is text, the CR ends", "\n\rX", {"\n", "X"}},
    {"Ctrl+Z inside a line ends the file",
     "AB\x1a"
     "CD\r\nEF",
     {"AB"}},
    {"Ctrl+Z right after a line end", "AB\r\n\x1a\r\n", {"AB"}},
    {"Ctrl+Z between CR and LF", "AB\r\x1a\n", {"AB"}},
    {"control characters are kept",
     std::string("\x07\x08\x09\x00\x1b", 5) + "\r\n",
     {std::string("\x07\x08\x09\x00\x1b", 5)}},
    {"80 characters kept whole", Repeat('x', 80) + "\r\nY", {Repeat('x', 80), "Y"}},
    {"81 characters cut to 80", Repeat('x', 80) + "z\r\nY", {Repeat('x', 80), "Y"}},
    {"300 characters: 80 kept, the rest passed over",
     Repeat('a', 80) + Repeat('b', 220) + "\r\nNEXT",
     {Repeat('a', 80), "NEXT"}},
    {"LF-only file longer than 80",
     Repeat('q', 50) + "\n" + Repeat('r', 50) + "\n",
     {Repeat('q', 50) + "\n" + Repeat('r', 29)}},
    {"line ends across the read buffer", Repeat('s', 511) + "\r\nT", {Repeat('s', 80), "T"}},
};

}  // namespace

TEST(LineRules, EachFileGivesItsLines) {
  for (const LineRuleCase& c : LineRuleCases) {
    TestMachine t;
    LoadResult r = LoadBytes(t, &c.bytes);
    // -1 stands for a procedure that returned without ending the program; a runtime error would
    // show its own number here.
    EXPECT_EQ(r.exitCode, -1) << c.what;
    EXPECT_EQ(r.lines, c.lines) << c.what;
    EXPECT_EQ(TotalLines, (int16_t)c.lines.size()) << c.what;
    // rfind from position 0 can match at the start alone, so this is a prefix test, which a SORRY
    // report fails.
    EXPECT_EQ(TrimRight(r.report).rfind(" ALL ", 0), 0u) << c.what << ": " << r.report;
  }
}

// With --lf an LF without CR ends a line too, as after unix2dos; a CR LF
// stays one line end, wherever the buffer's reads split it.
TEST(LineRules, LineFeedEndsWithLf) {
  const LineRuleCase cases[] = {
      {"LF only", "A\nB\nC\n", {"A", "B", "C"}},
      {"CR LF unchanged", "A\r\nB\r\n", {"A", "B"}},
      {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"LF first: an empty line", "\nX", {"", "X"}},
      {"LF LF: an empty line between", "A\n\nB", {"A", "", "B"}},
      {"LF CR: the LF ends, the CR ends an empty line", "A\n\rB", {"A", "", "B"}},
      {"Ctrl+Z still ends the file", "A\nB\x1a\nC", {"A", "B"}},
      {"a CR LF split by the reads", Repeat('s', 255) + "\r\nT\nU", {Repeat('s', 80), "T", "U"}},
      {"an LF at a read's start", Repeat('s', 256) + "\nT", {Repeat('s', 80), "T"}},
      {"every LF across many reads", RepeatText("LINE\n", 300), Lines(300, "LINE")},
  };
  for (const LineRuleCase& c : cases) {
    TestMachine t;
    // Has to be set before LoadBytes, since the file is read inside that call.
    t.run().reading = FileReading::LineEnds;
    LoadResult r = LoadBytes(t, &c.bytes);
    EXPECT_EQ(r.lines, c.lines) << c.what;
    // In this mode the flag is expected even for bytes without a CR, such as A\nB\nC\n; in the
    // default mode an LF-only file leaves it false.
    EXPECT_TRUE(t.run().readCarriageReturn || c.lines.size() < 2) << c.what;
  }
}

TEST(LoadReport, ReadsAllOrSorryOnlyWithTheCount) {
  // With 160 bytes, five lines take 5 * 16 = 80 and leave 80, which is not more than 80, so the
  // sixth is refused. 96 bytes allow one line for the same reason, and 80 allow none.
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t heap;
    const char* report;
  } cases[] = {
      {"empty file", "", DefaultHeapBytes, " ALL 0 LINES OF QUARVEN.NFO READ."},
      {"two lines", "A\r\nB\r\n", DefaultHeapBytes, " ALL 2 LINES OF QUARVEN.NFO READ."},
      // 10 paragraphs: a one-character line takes one; the test needs more than 80 bytes free.
      {"heap too small", RepeatText("A\r\n", 20), 160, " SORRY, ONLY 5 LINES OF QUARVEN.NFO READ."},
      {"no heap at all", "A\r\n", 0, " SORRY, ONLY 0 LINES OF QUARVEN.NFO READ."},
      {"heap of exactly 80 bytes", "A\r\n", 80, " SORRY, ONLY 0 LINES OF QUARVEN.NFO READ."},
      {"heap of 96 bytes holds one line", "A\r\nB\r\n", 96,
       " SORRY, ONLY 1 LINES OF QUARVEN.NFO READ."},
  };
  for (const Case& c : cases) {
    TestMachine t(c.heap);
    LoadResult r = LoadBytes(t, &c.bytes);
    EXPECT_EQ(TrimRight(r.report), c.report) << c.what;
    // The report's trailing space and new line: the cursor at column 1 of row 2.
    EXPECT_EQ(r.report.substr(TrimRight(r.report).size(), 1), " ") << c.what;
    EXPECT_EQ(r.cursorColumn, 1) << c.what;
    EXPECT_EQ(r.cursorRow, 2) << c.what;
  }
}

// LoadBytes stores its file under the upper-case name, so this test writes a lower-case one and
// goes through the start-up steps itself.
TEST(LoadReport, NameIsWrittenAsPassed) {
  TestMachine t;
  std::string bytes = "A\r\n";
  ScratchFolder folder;
  folder.Write("quarven.nfo", bytes);
  t.RunProcedure([] {
    StartRunTime();
    StartConsole();
    ClearWindow();
    LoadLines(MakeString("quarven.nfo"));
  });
  EXPECT_EQ(TrimRight(t.Take().RowText(1)), " ALL 1 LINES OF quarven.nfo READ.");
}

TEST(LoadLines, MissingFileOrDirectoryGivesNoReportAndAnEmptyTable) {
  for (bool directory : {false, true}) {
    TestMachine t;
    ScratchFolder folder;
    if (directory) mkdir("QUARVEN.NFO", 0755);
    LineTable[1] = 7;  // a stale slot is emptied before the open
    int code = t.RunProcedure([] {
      StartRunTime();
      StartConsole();
      ClearWindow();
      LoadLines(MakeString("QUARVEN.NFO"));
    });
    // A failed open returns to the caller instead of ending the run with an error.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(TotalLines, 0);
    EXPECT_EQ(LineTable[1], 0);
    EXPECT_EQ(TrimRight(t.Take().RowText(1)), "") << "directory=" << directory;
  }
}

TEST(LoadLines, StopsAtTheTableSizeAndSaysSo) {
  struct Case {
    int lines;
    const char* report;
  } cases[] = {{10000, " ALL 10000 LINES OF QUARVEN.NFO READ."},
               {10001, " SORRY, ONLY 10000 LINES OF QUARVEN.NFO READ."}};
  for (const Case& c : cases) {
    std::string bytes;
    // The number in the text shows which line was stored last: with 10001 lines it must still be
    // L10000.
    for (int i = 1; i <= c.lines; ++i) {
      bytes += 'L';
      bytes += std::to_string(i);
      bytes += "\r\n";
    }
    TestMachine t;
    LoadResult r = LoadBytes(t, &bytes);
    EXPECT_EQ(TotalLines, 10000);
    EXPECT_EQ(r.lines.back(), "L10000");
    EXPECT_EQ(TrimRight(r.report), c.report);
  }
}

TEST(LoadLines, StoredBlocksAreLengthPlusOne) {
  // Two lines of 15 and 16 characters: 16 and 17 bytes, one and two paragraphs.
  std::string bytes = std::string(15, 'a') + "\r\n" + std::string(16, 'b') + "\r\n";
  TestMachine t(1024);
  LoadBytes(t, &bytes);
  ASSERT_EQ(TotalLines, 2);
  // Handles count paragraphs: the 16-byte first block fills one, so the second begins one higher.
  EXPECT_EQ(LineTable[2] - LineTable[1], 1);
  t.RunProcedure([] { EXPECT_EQ(LargestFreeBlock(), 1024 - 3 * 16); });
}

TEST(LoadLines, ReadErrorEndsTheRunWithTheReport) {
  // failRead is the number of the read that fails, counted from 1, with 0 for none; in that case
  // the close fails instead and its error becomes the exit code.
  struct Case {
    int failRead;
    uint16_t error;
    int closeError;
  } cases[] = {{1, 161, 0}, {2, 162, 0}, {0, 0, 6}};
  for (const Case& c : cases) {
    TestMachine t;
    t.run().failRead = c.failRead;
    t.run().failReadError = c.error;
    t.run().failCloseError = (uint16_t)c.closeError;
    std::string bytes = std::string(600, 'x') + "\r\nY\r\n";  // two reads of the buffer
    LoadResult r = LoadBytes(t, &bytes);
    int expected = c.error ? c.error : c.closeError;
    EXPECT_EQ(r.exitCode, expected);
    // A read error ends the run while the load is under way; a close error after it.
    EXPECT_EQ(LastLoadEnd, c.error ? LoadEnd::Reading : LoadEnd::WholeFile);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", expected);
    // Behind the prefix come 9 characters of address, four hex digits on either side of a colon,
    // then a full stop, CR and LF. The address itself is left open, as it is not a fixed value.
    ASSERT_EQ(r.standardOutput.size(), std::string(prefix).size() + 9 + 3);
    EXPECT_EQ(r.standardOutput.substr(0, std::string(prefix).size()), prefix);
    EXPECT_TRUE(std::regex_match(
        r.standardOutput, std::regex("Runtime error \\d{3} at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << r.standardOutput;
  }
}

namespace {
// Filled by the wrapper below and kept across tests, so a test clears it right before the
// FreeLines call it watches.
std::vector<std::pair<uint16_t, uint16_t>> releases;
}

// These names follow the GNU linker's --wrap option, which sends calls of the mangled symbol
// _Z12ReleaseBlocktt to __wrap_ and offers the original as __real_. The mangled name encodes two
// unsigned short parameters; if the signature of ReleaseBlock changes, both names here and the
// linker option must change with it.
extern "C" void __real__Z12ReleaseBlocktt(BlockHandle, uint16_t);
extern "C" void __wrap__Z12ReleaseBlocktt(BlockHandle block, uint16_t size) {
  releases.push_back({block, size});
  // The block must really be freed, or the free-heap check after FreeLines would fail.
  __real__Z12ReleaseBlocktt(block, size);
}

// A stored block is the line's length plus one, so lines of 1, 3, 0 and 80 characters must be
// released as 81, 1, 4 and 2 bytes, last line first.
TEST(FreeLines, ReleasesLastFirstWithTheStoredSizes) {
  std::string bytes = "A\r\nBBB\r\n\r\n" + std::string(80, 'z') + "\r\n";
  TestMachine t;
  LoadBytes(t, &bytes);
  // Copied before FreeLines runs, so the expected handles do not depend on what it leaves in the
  // table.
  std::vector<BlockHandle> blocks(LineTable + 1, LineTable + 5);
  releases.clear();
  t.RunProcedure([] { FreeLines(); });
  std::vector<std::pair<uint16_t, uint16_t>> expected = {
      {blocks[3], 81}, {blocks[2], 1}, {blocks[1], 4}, {blocks[0], 2}};
  EXPECT_EQ(releases, expected);
  // The heap must be one free block again, rounded down to whole paragraphs.
  t.RunProcedure([] { EXPECT_EQ(LargestFreeBlock(), (int32_t)(DefaultHeapBytes / 16 * 16)); });
}

TEST(FreeLines, NothingLoadedReleasesNothing) {
  TestMachine t;
  // A null pointer writes no file, so the load finds nothing to open.
  LoadBytes(t, nullptr);
  releases.clear();
  t.RunProcedure([] { FreeLines(); });
  EXPECT_TRUE(releases.empty());
}

TEST(LoadLines, RecordsHowTheLoadEndedAndTheLineEndsItRead) {
  std::string tenThousandAndOne;
  // Counting from 0 up to and including MaxLines gives one line more than the table holds.
  for (int i = 0; i <= MaxLines; ++i) tenThousandAndOne += "L\r\n";
  struct Case {
    const char* what;
    const std::string* bytes;
    uint32_t heap;
    LoadEnd end;
    bool carriageReturn, lineFeed;
  };
  // The cases keep pointers to these strings, so the strings must outlive the loop; a null pointer
  // there means no file.
  const std::string crlf = "A\r\nB\r\n", lfOnly = "A\nB\n", lfThenMark = "A\nB\x1a\r\n",
                    crOnly = "A\rB", lines = "A\r\nB\r\nC\r\nD\r\n";
  // In the last case the heap is 128 bytes: three lines take 48 and leave 80, so the fourth is
  // refused and the load ends with HeapLow.
  const Case cases[] = {
      {"no file", nullptr, DefaultHeapBytes, LoadEnd::NotOpened, false, false},
      {"CR LF", &crlf, DefaultHeapBytes, LoadEnd::WholeFile, true, true},
      {"LF only", &lfOnly, DefaultHeapBytes, LoadEnd::WholeFile, false, true},
      {"a CR after Ctrl+Z is not the file's", &lfThenMark, DefaultHeapBytes, LoadEnd::WholeFile,
       false, true},
      {"CR only", &crOnly, DefaultHeapBytes, LoadEnd::WholeFile, true, false},
      {"more lines than the table", &tenThousandAndOne, DefaultHeapBytes, LoadEnd::TableFull, true,
       true},
      {"more lines than the heap", &lines, 3 * 16 + 80, LoadEnd::HeapLow, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine t(c.heap);
    LoadBytes(t, c.bytes);
    EXPECT_EQ(LastLoadEnd, c.end);
    EXPECT_EQ(t.run().readCarriageReturn, c.carriageReturn);
    EXPECT_EQ(t.run().readLineFeed, c.lineFeed);
  }
}
