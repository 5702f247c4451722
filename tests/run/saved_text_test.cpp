/*
 * Checks how text saved in today's encodings is turned into what a DOS viewer reads: code page
 * 437, CR LF line ends and blanks for tabs. A survey first looks over the bytes and settles the
 * encoding; the reader is started with its result, fed the bytes and then finished, and a report
 * counts what was changed. The first tests give the bytes straight to these steps, whole or one at
 * a time. The later ones go through the loader of a test machine, from a file or from memory, and
 * some make a read fail.
 */
#include "platform/host/run/saved_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    char high = (char)(unit >> 8), low = (char)(unit & 0xFF);
    // The braces build a string of two chars, so a zero byte is kept: A becomes 00 41 with the
    // high byte first and 41 00 with the low.
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Through glibc's converter, an outside judge of code page 437.
std::string Iconv(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, (iconv_t)-1) << from << " to " << to;
  // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a string, so
  // this line keeps the failed descriptor from iconv.
  if (cd == (iconv_t)-1) return "";
  // A character of code page 437 takes at most 3 bytes in UTF-8 and 2 in UTF-16, so four for each
  // byte and 16 over leave room for a mark too.
  std::string in = bytes, out(bytes.size() * 4 + 16, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  EXPECT_NE(done, (size_t)-1) << from << " to " << to;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Read(const std::string& bytes, SavedTextReport* report = nullptr,
                 FileReading reading = FileReading::AsSaved) {
  SavedTextReport own;
  return ReadAsSaved(bytes, reading, report ? *report : own);
}

// The same bytes fed a byte at a time, to both the survey and the reader.
std::string ReadByteByByte(const std::string& bytes, FileReading reading) {
  SavedTextSurveyor surveyor;
  // Pieces of one byte split multi-byte characters, byte order marks and CR CR LF over several
  // calls, so surveyor and reader must both carry their state from one call to the next.
  for (char c : bytes) {
    if (surveyor.Done()) break;
    surveyor.Take((const uint8_t*)&c, 1);
  }
  SavedTextReader reader;
  reader.Start(reading, surveyor.Result());
  std::string out;
  for (char c : bytes) reader.Take((const uint8_t*)&c, 1, out);
  // After "A\r\r" the reader cannot tell yet whether an LF follows. Only here does it learn that
  // the input is over, and both CRs must be in the output.
  reader.Finish(out);
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::string dosText;
};

const std::vector<Case>& Cases() {
  // Built once and used by two tests. Some literals are split because a hex escape takes in every
  // hex digit behind it: \xDBA would be one escape, not DBh and an A. Tab stops are 8 columns
  // apart: after an A in column 1, 7 blanks put the B in column 9.
  static const std::vector<Case> cases = {
      // Line ends.
      {"CR LF", "A\r\nB\r\n", "A\r\nB\r\n"},
      {"lone LF", "A\nB\n\nC", "A\r\nB\r\n\r\nC"},
      {"CR CR LF: one line end", "A\r\r\nB\r\r\n", "A\r\nB\r\n"},
      {"lone CR kept: the loader ends a line there", "A\rB\r\rC", "A\rB\r\rC"},
      {"CR CR CR LF: a lone CR, then CR CR LF", "A\r\r\r\nB", "A\r\r\nB"},
      {"LF CR: two line ends", "A\n\rB", "A\r\n\rB"},
      {"CR at the very end", "A\r", "A\r"},
      {"CR CR at the very end", "A\r\r", "A\r\r"},
      // Tabs.
      {"tab to column 9", "A\tB\r\n", "A       B\r\n"},
      {"tab at a stop: a full 8", "12345678\tX", "12345678        X"},
      {"tab after a line end starts again", "ABC\n\tX", "ABC\r\n        X"},
      {"tabs in a row", "\t\tX", std::string(16, ' ') + "X"},
      // Encodings.
      {"UTF-8 box", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n", "\xC9\xCD\xBB\r\n"},
      {"UTF-8 mark and plain text", "\xEF\xBB\xBFHI\r\n", "HI\r\n"},
      {"UTF-16 LE with mark", Utf16(u"\u2591\u2588A\r\n", false),
       "\xB0\xDB"
       "A\r\n"},
      {"UTF-16 BE with mark", Utf16(u"\u2591\u2588A\n", true),
       "\xB0\xDB"
       "A\r\n"},
      {"UTF-16 lone LF after a glyph LF", Utf16(u"\u25D9\n\u25D9", false), "\x0A\r\n\x0A"},
      {"variants: beta and sharp s", "\xCE\xB2\xC3\x9F", "\xE1\xE1"},
      {"variants: micro and mu", "\xC2\xB5\xCE\xBC", "\xE6\xE6"},
      {"variants: element of and epsilon", "\xE2\x88\x88\xCE\xB5", "\xEE\xEE"},
      {"01h as its picture, its control and its control picture", "\xE2\x98\xBA\x01\xE2\x90\x81",
       "\x01\x01\x01"},
      {"no-break space is FFh, DEL and its picture 7Fh", "\xC2\xA0\x7F\xE2\x8C\x82",
       "\xFF\x7F\x7F"},
      {"a glyph's tab picture is no tab", "\xE2\x97\x8B\tX", "\x09       X"},
      {"no glyph: a stand-in", "\xE2\x82\xAC \xF0\x9F\x98\x80", "\xFE \xFE"},
      {"CR's and Ctrl+Z's glyphs cannot reach the loader", "\xE2\x99\xAA\xE2\x86\x92.",
       "\xFE\xFE."},
      {"UTF-16 lone surrogates",
       Utf16(u"A\xD800"
             u"B\xDC00",
             false),
       "A\xFE"
       "B\xFE"},
      {"a mark over bytes that are no UTF-8: kept as code page 437", "\xEF\xBB\xBF\xC9\xCD\xCD",
       "\xC9\xCD\xCD"},
      {"a zero-width no-break space inside the text",
       "A\xEF\xBB\xBF"
       "B\xC3\xA9",
       "AB\x82"},
      // What stays code page 437.
      {"box art is no UTF-8", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n"},
      {"blocks before shades read as UTF-8 would be Arabic: CP437", "\xDB\xB1\xDB\xB2\r\n",
       "\xDB\xB1\xDB\xB2\r\n"},
      {"UTF-8 cut at the end: CP437", "A\xE2\x95", "A\xE2\x95"},
      {"control characters stay", "\x07\x08\x1B[0m\r\n", "\x07\x08\x1B[0m\r\n"},
      // The end mark.
      {"after Ctrl+Z nothing is turned", "A\nB\x1A\n\t\xFF", "A\r\nB\x1A\n\t\xFF"},
      {"UTF-8 judged up to Ctrl+Z only", "\xE2\x95\x94\x1A\xFF\xFE", "\xC9\x1A\xFF\xFE"},
      {"empty", "", ""},
  };
  return cases;
}

TEST(SavedText, EachFileBecomesTheTextItsEditorShowed) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Read(c.bytes), c.dosText) << c.what;
    EXPECT_EQ(ReadByteByByte(c.bytes, FileReading::AsSaved), c.dosText) << c.what << ", bytewise";
  }
}

TEST(SavedText, DosReadingAndDosTextAreLeftAsTheyAre) {
  for (const Case& c : Cases()) {
    SavedTextReport report;
    // The Dos reading must pass even UTF-8, UTF-16 and tabs through unchanged, and so report no
    // difference and give no note.
    EXPECT_EQ(Read(c.bytes, &report, FileReading::Dos), c.bytes) << c.what;
    EXPECT_FALSE(report.Differs()) << c.what;
    EXPECT_EQ(ReadingNote(report), "") << c.what;
  }
  // All 256 bytes but LF, tab and Ctrl+Z, in CR LF lines: no step applies.
  std::string dosText;
  // CR stays in: 0Dh is followed by 0Eh here, so it is a lone CR, which is kept. The bytes from
  // 80h up in rising order are no UTF-8, so they are left as code page 437.
  for (int b = 0; b < 256; ++b) {
    if (b != '\n' && b != '\t' && b != 0x1A) dosText += (char)b;
    if (b % 32 == 31) dosText += "\r\n";
  }
  SavedTextReport report;
  EXPECT_EQ(Read(dosText, &report), dosText);
  EXPECT_FALSE(report.Differs());
}

TEST(SavedText, TheLineEndsAloneForLf) {
  SavedTextReport report;
  EXPECT_EQ(Read("\xE2\x95\x94\tA\nB\r\r\n", &report, FileReading::LineEnds),
            "\xE2\x95\x94\tA\r\nB\r\n");
  EXPECT_EQ(report.loneLineFeeds, 1u);
  EXPECT_EQ(report.crCrLfEnds, 1u);
  // The counts tell what was changed, not what was found: the tab is still in the text, so it is
  // not counted.
  EXPECT_EQ(report.tabs, 0u);
  EXPECT_TRUE(report.Differs());
  EXPECT_EQ(ReadingNote(report), "") << "--lf asked for it";
}

TEST(SavedText, CodePage437ThroughIconvComesBackByteForByte) {
  // Every byte but the line end's, the tab and Ctrl+Z, which the text
  // carries as what they are.
  std::string original;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n' && b != '\t' && b != 0x1A) original += (char)b;
    if (b % 16 == 15) original += "\r\n";
  }
  std::string utf8 = Iconv(original, "CP437", "UTF-8");
  SavedTextReport report;
  EXPECT_EQ(Read(utf8, &report), original);
  EXPECT_EQ(report.survey.encoding, SavedEncoding::Utf8);
  EXPECT_EQ(report.standIns, 0u);
  EXPECT_EQ(Read("\xEF\xBB\xBF" + utf8), original) << "with a mark";
  std::string utf16 = Iconv(original, "CP437", "UTF-16");  // glibc writes the mark
  EXPECT_EQ(Read(utf16, &report), original);
  // Which of the two it is depends on the byte order glibc picks, and the test allows either.
  EXPECT_EQ(report.survey.encoding == SavedEncoding::Utf16LittleEndian ||
                report.survey.encoding == SavedEncoding::Utf16BigEndian,
            true);
  EXPECT_EQ(Read(Iconv(original, "CP437", "UTF-16BE").insert(0, "\xFE\xFF")), original);
}

TEST(SavedText, TheReportSaysWhatWasDone) {
  SavedTextReport report;
  Read(
      "\xEF\xBB\xBF"
      "A\tB\nC\r\r\n\xE2\x82\xAC" +
          std::string(90, 'x') + "\n" + std::string(100, 'y') + "\n\x1B[1m",
      &report);
  EXPECT_EQ(report.survey.encoding, SavedEncoding::Utf8);
  EXPECT_TRUE(report.survey.byteOrderMark);
  EXPECT_TRUE(report.survey.controlSequence);
  // The LFs after B, after the x line and after the y line; the one in CR CR LF is counted on its
  // own.
  EXPECT_EQ(report.loneLineFeeds, 3u);
  EXPECT_EQ(report.crCrLfEnds, 1u);
  EXPECT_EQ(report.tabs, 1u);
  EXPECT_EQ(report.standIns, 1u);
  EXPECT_EQ(report.wideLines, 2u);
  EXPECT_EQ(report.widest, 100u);
  EXPECT_EQ(ReadingNote(report),
            "read as saved: LF and CR CR LF line ends, UTF-8, 1 tab, 1 character without a glyph "
            "shown as a square (--dos reads it as DOS does)");
  EXPECT_EQ(WideLinesNote(report),
            "2 lines are wider than 80 columns (the widest 100); the columns past 80 are not "
            "shown");

  // Widths as the loader cuts them: under DOS's reading an LF-only file is
  // one line, and a CR LF at a line's 81st column ends a line of 80.
  Read("1234567890\n1234567890\n" + std::string(70, 'z'), &report, FileReading::Dos);
  // 10 + 1 + 10 + 1 + 70 = 92: each LF is one more character on the line here.
  EXPECT_EQ(report.widest, 92u);
  Read(std::string(80, 'w') + "\r\n" + std::string(81, 'w') + "\x1A" + std::string(200, 'w'),
       &report, FileReading::Dos);
  // The first line has 80 columns and is not wide. The second has 81 up to its Ctrl+Z, and the 200
  // characters behind that mark do not count.
  EXPECT_EQ(report.wideLines, 1u);
  EXPECT_EQ(report.widest, 81u);

  struct NoteCase {
    const char* what;
    std::string bytes;
    std::string note;
  } notes[] = {
      {"LF", "A\nB\n", "read as saved: LF line ends (--dos reads it as DOS does)"},
      {"UTF-16", Utf16(u"A\r\n", false), "read as saved: UTF-16 (--dos reads it as DOS does)"},
      {"tabs", "\tA\t\r\n", "read as saved: 2 tabs (--dos reads it as DOS does)"},
      {"DOS text", "A\r\nB\rC", ""},
  };
  for (const NoteCase& c : notes) {
    // One report serves all the cases, so Read has to start its counts afresh: DOS text must give
    // no note right after the case with two tabs.
    Read(c.bytes, &report);
    EXPECT_EQ(ReadingNote(report), c.note) << c.what;
  }
  Read("no sequence: ESC alone \x1B and [ alone\r\n", &report);
  EXPECT_FALSE(report.survey.controlSequence);
  // In UTF-16 a zero byte stands between ESC and [, so the sequence has to be looked for in
  // characters and not in neighbouring bytes.
  Read(Utf16(u"\x1B[0m", false), &report);
  EXPECT_TRUE(report.survey.controlSequence) << "in UTF-16";
}

TEST(SavedText, TheSurveyStopsAtItsBounds) {
  // Past the loader's lines the survey looks no further: bytes there that
  // are no UTF-8 do not count.
  std::string lines;
  // The count runs from 0, which makes 10001 lines, one more than the 10000 the loader holds.
  for (int n = 0; n <= 10000; ++n) lines += "\xC3\xA9\n";
  SavedTextSurveyor surveyor;
  surveyor.Take((const uint8_t*)lines.data(), lines.size());
  EXPECT_TRUE(surveyor.Done());
  // FFh cannot occur in UTF-8; had the survey still looked at it, the result would not be Utf8.
  std::string tail = "\xFF";
  surveyor.Take((const uint8_t*)tail.data(), tail.size());
  EXPECT_EQ(surveyor.Result().encoding, SavedEncoding::Utf8);
}

}  // namespace

// Through the run time, as the loader reads every file of the host programs.
#include "tests/viewer/loader_fixture.h"

namespace {

std::vector<std::string> Numbered(int count, const char* format) {
  std::vector<std::string> lines;
  char line[64];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(line, sizeof line, format, n);
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

TEST(SavedTextRun, TheLoaderGetsTheLinesFromAFileOrAStream) {
  const std::vector<std::string> many = Numbered(3000, "LINE %d");
  struct RunCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF", "ONE\nTWO\nTHREE\n", {"ONE", "TWO", "THREE"}},
      {"UTF-16 with tabs",
       Utf16(u"\u2554\u2550\u2557\tX\r\n\u2551\r\n", false),
       {"\xC9\xCD\xBB     X", "\xBA"}},
      {"every LF across many reads and chunks", Joined(many, "\n"), many},
      {"CR CR LF across many reads", Joined(many, "\r\r\n"), many},
      {"a tab's spaces past 80 columns are cut",
       std::string(78, '-') + "\tX\n",
       {std::string(78, '-') + "  "}},
  };
  for (const RunCase& c : cases) {
    // A file and a stream must give the same lines. In the last case the tab at column 79 fills 79
    // and 80, so the X falls in column 81 and is cut.
    for (bool stream : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (stream ? ", a stream" : ", a file"));
      TestMachine t;
      t.run().reading = FileReading::AsSaved;
      if (stream) {
        t.run().fromMemory = true;
        t.run().memoryFile = c.bytes;
      }
      LoadResult r = LoadBytes(t, &c.bytes);
      EXPECT_EQ(r.lines, c.lines);
      EXPECT_EQ(r.exitCode, -1);
    }
  }
}

TEST(SavedTextRun, AReadErrorStillEndsTheRun) {
  const std::string bytes = Joined(Numbered(400, "LINE %d"), "\n");
  for (bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "a stream" : "a file");
    TestMachine t;
    t.run().reading = FileReading::AsSaved;
    if (stream) {
      // The stream's bytes, then the read that failed.
      t.run().fromMemory = true;
      t.run().memoryFile = bytes;
      t.run().memoryReadError = 162;
    } else {
      t.run().failRead = 3;
      t.run().failReadError = 162;
    }
    LoadResult r = LoadBytes(t, &bytes);
    EXPECT_EQ(r.exitCode, 162);
  }
}

TEST(SavedTextRun, ALongLastLineOfAPageAloneIsNotReadThrough) {
  // Three usable lines; a read far into a long line fails, so a run that
  // reads on ends with its error.
  const std::string longLine(1 << 20, 'x');
  struct ReadCase {
    const char* what;
    std::string bytes;
    // The first and third cases hold the same bytes and differ only here: a page alone may stop
    // inside its last line, while a run that tells whether the file goes on has to find that
    // line's end and so meets the failing read.
    bool usableLinesAlone;
    int exitCode;
    std::vector<std::string> lines;
  } cases[] = {
      {"the last line's rest, for a page alone",
       "ONE\r\nTWO\r\nTHREE" + longLine + "\r\nFOUR\r\n",
       true,
       -1,
       {"ONE", "TWO", "THREE" + longLine.substr(0, 75)}},
      {"a long line before the last: read to its end",
       "ONE\r\n" + longLine + "\r\nTWO\r\n",
       true,
       162,
       {}},
      {"the last line's end, where the run tells whether the file goes on",
       "ONE\r\nTWO\r\nTHREE" + longLine + "\r\nFOUR\r\n",
       false,
       162,
       {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine t;
    t.run().reading = FileReading::AsSaved;
    t.run().usableLines = 3;
    t.run().showsUsableLinesAlone = c.usableLinesAlone;
    t.run().failRead = 40;
    t.run().failReadError = 162;
    LoadResult r = LoadBytes(t, &c.bytes);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // A run that ended with the error has no lines to compare. Otherwise THREE and 75 x make up
    // the 80 columns of the last line.
    if (c.exitCode == -1) {
      EXPECT_EQ(r.lines, c.lines);
    }
  }
}

TEST(SavedTextRun, NoMoreIsHeldThanAFewChunksHoweverLongTheFile) {
  TestMachine t;
  t.run().reading = FileReading::AsSaved;
  // 5000 lines of 400 bytes are 2000000 in all, about thirty times the limit checked below.
  const std::string bytes = Joined(std::vector<std::string>(5000, std::string(399, 'x')), "\n");
  LoadResult r = LoadBytes(t, &bytes);
  EXPECT_EQ(r.lines.size(), 5000u);
  // Capacity and not size, because a string commonly keeps its room when it is emptied, so a large
  // amount held for a while would still show.
  EXPECT_LT(t.run().readerOut.capacity(), 64u * 1024);
}

TEST(SavedTextRun, TheRunKeepsTheReportForTheNotes) {
  TestMachine t;
  t.run().reading = FileReading::AsSaved;
  const std::string bytes =
      "\xEF\xBB\xBF"
      "A\tB\n" +
      std::string(99, 'w') + "\n";
  LoadBytes(t, &bytes);
  EXPECT_EQ(ReadingNote(t.run().savedText()),
            "read as saved: LF line ends, UTF-8, 1 tab (--dos reads it as DOS does)");
  EXPECT_EQ(t.run().savedText().widest, 99u);
}

}  // namespace
