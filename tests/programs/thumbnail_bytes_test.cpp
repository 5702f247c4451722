// What Explorer's thumbnail handler reads of a file: the SAUCE record from
// the end, of the start only what the first page needs, and from that the
// same thumbnail as from the whole file.
#include "platform/host/programs/thumbnail_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/programs/art_file.h"
#include "platform/host/programs/thumbnail_picture.h"
#include "viewer/sauce.h"

namespace {

constexpr size_t Bound = 8u << 20;
constexpr size_t Chunk = 64 * 1024;

// A SAUCE record after its end mark: data type, file type, width, flags,
// comment lines (given before the record) and the file size it states.
std::string Sauce(uint8_t dataType, uint8_t fileType, uint16_t width, uint8_t flags,
                  const std::vector<std::string>& comments = {}, uint32_t fileSize = 0) {
  // The parts stand in file order: end mark, comment block, record. The record comes last because
  // it is looked for from the end of the file.
  std::string out = "\x1a";
  if (!comments.empty()) {
    out += "COMNT";
    // Each comment fills exactly 64 bytes: "a comment" has 9 and gets 55 blanks, and a longer one
    // would be cut.
    for (const std::string& line : comments) out += (line + std::string(64, ' ')).substr(0, 64);
  }
  std::string r = "SAUCE00" + std::string("Title").append(30, ' ') +
                  std::string("Author").append(14, ' ') + std::string("Group").append(15, ' ') +
                  "20270103";
  // Numbers go low byte first, here and for the width: a size of 0xffffff is written ff ff ff 00,
  // a width of 80 as 50 00.
  for (int i = 0; i < 4; ++i) r += (char)(fileSize >> (8 * i));
  r += (char)dataType;
  r += (char)fileType;
  r += (char)(width & 0xff);
  r += (char)(width >> 8);
  r += std::string(6, '\0');  // lines, TInfo3, TInfo4
  r += (char)comments.size();
  r += (char)flags;
  r += std::string(22, '\0');
  // The fields up to the date make 7 + 35 + 20 + 20 + 8 = 90 bytes and those after it 38, together
  // 128. A field of the wrong length would shift the ones behind it.
  EXPECT_EQ(r.size(), SauceRecordSize);
  return out + r;
}

std::string Lines(int count, const char* end = "\r\n") {
  std::string out;
  for (int n = 0; n < count; ++n) out += "LINE " + std::to_string(n) + " \xdb\xb1\xc4" + end;
  return out;
}

// Coloured ANSI rows; the blink attribute shows iCE colours where allowed.
std::string AnsiRows(int rows) {
  std::string out;
  for (int n = 0; n < rows; ++n) {
    out += "\x1b[5;" + std::to_string(31 + n % 7) + ";4" + std::to_string(n % 8) + "mROW " +
           std::to_string(n) + "\x1b[0m\r\n";
  }
  return out;
}

std::vector<uint32_t> Thumbnail(const std::string& bytes) {
  HostRun run;
  run.fromMemory = true;
  run.memoryFile = bytes;
  ArtFile art;
  std::vector<uint32_t> pixels;
  ThumbnailSize fit = {};
  {
    ArtForRun forRun(run, art);
    DrawThumbnail(run, 256, pixels, fit);
  }
  return pixels;
}

// Reads from bytes as a seekable stream does, counting what it gives.
ThumbnailSource SourceOf(const std::string& bytes, uint64_t* reads = nullptr) {
  ThumbnailSource source;
  source.size = bytes.size();
  // The lambda holds a reference to bytes, so the string must outlive the source. A range past the
  // end is refused whole and not counted, so the reading code may ask only for bytes that exist.
  source.read = [&bytes, reads](uint64_t offset, size_t count, std::string& out) {
    if (offset + count > bytes.size()) return false;
    if (reads) ++*reads;
    out.assign(bytes, (size_t)offset, count);
    return true;
  };
  return source;
}

TEST(ThumbnailBytes, DrawTheFirstPageOfTheWholeFileFromLittleOfIt) {
  const std::string longText = Lines(20000);
  // A record after an early end mark, and another after the text.
  std::string fakeAfterEnd = "SHORT\r\n\x1a";
  // The padding brings the text to 65408 bytes, and the record's 128 end it at 65536, exactly one
  // chunk. substr(1) leaves out the end mark, which already stands earlier. A view of just that
  // chunk would end in what looks like a record, hence the one byte more in this case's limit.
  fakeAfterEnd += std::string(Chunk - fakeAfterEnd.size() - SauceRecordSize, 'x');
  fakeAfterEnd += Sauce(1, 1, 40, 1).substr(1) + std::string(Chunk, 'y');
  std::string binaryText;
  // Two bytes a cell, character then attribute, in 400 rows of 160 cells. A row takes 320 bytes,
  // so the 23 rows allowed for below are 7360 bytes of 128000.
  for (int i = 0; i < 160 * 400; ++i) binaryText += std::string{(char)('A' + i % 26), (char)i};
  // The cursor goes back to row 1, column 1 after 5000 rows, so the last bytes change the first
  // page and no part may be left out.
  std::string ansiRepaint = AnsiRows(5000) + "\x1b[1;1H\x1b[1;33;41mTOP DRAWN LAST";
  struct Case {
    const char* what;
    std::string bytes;
    size_t mostRead;  // 0: the whole file
  } cases[] = {
      {"a page of text", Lines(30), 0},
      {"text of more lines than the viewer holds: up to their end", longText,
       longText.find("LINE 10001 ") + Chunk},
      {"an early end mark: nothing past it, though the file goes on",
       "HI\r\n\x1a" + std::string(1 << 20, '\xb1'), Chunk + SauceTailBytes()},
      {"UTF-8 throughout: all of it, one byte could make it code page 437",
       Lines(50) + "caf\xc3\xa9\r\n", 0},
      {"LF line ends", Lines(40, "\n"), 0},
      {"BinaryText by its record, which gives its size: the first page's rows",
       binaryText + Sauce(5, 80, 0, 1, {}, (uint32_t)binaryText.size()),
       23 * 320 + SauceTailBytes()},
      {"ANSI art by its record, drawn over at its end: all of it",
       ansiRepaint + Sauce(1, 1, 80, 1, {"a comment", "another"}), 0},
      {"ANSI art without a record, drawn over past the lines the viewer holds: all of it",
       AnsiRows(12000) + "\x1b[1;1H\x1b[1;33;41mTOP DRAWN LAST", 0},
      {"ANSI art with an end mark: up to it",
       AnsiRows(40) + Sauce(1, 1, 80, 1) + std::string(1 << 20, 'z'), Chunk + SauceTailBytes()},
      {"plain text by its record, art by its bytes, 40 wide in iCE colours, ended early",
       AnsiRows(30) + "\x1a" + std::string(1 << 20, 'z') + Sauce(1, 0, 40, 1),
       Chunk + SauceTailBytes()},
      {"text of many lines with a record not used (its size is past the text)",
       longText + Sauce(1, 0, 80, 0, {}, 0xffffff), longText.find("LINE 10001 ") + Chunk},
      {"text of many lines with a record of plain text", longText + Sauce(1, 0, 80, 1),
       longText.find("LINE 10001 ") + Chunk},
      {"the read ends where a record would start: not read as one", fakeAfterEnd,
       Chunk + 1 + SauceTailBytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThumbnailBytes view;
    ASSERT_TRUE(ReadThumbnailBytes(SourceOf(c.bytes), Bound, view));
    // The flag tells of the bound alone: it stays false for files read in part because their first
    // page needs no more.
    EXPECT_FALSE(view.cut);
    if (c.mostRead == 0) {
      EXPECT_EQ(view.bytes, c.bytes);
    } else {
      EXPECT_LE(view.read, c.mostRead);
    }
    std::vector<uint32_t> whole = Thumbnail(c.bytes);
    // Without this, two empty thumbnails would compare as equal.
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(Thumbnail(view.bytes) == whole) << "the thumbnail differs from the whole file's";
  }
}

TEST(ThumbnailBytes, ArtPastTheBoundIsCutWithItsRecordStillRead) {
  // 40 columns and iCE colours, from a record past the bound.
  const std::string art = AnsiRows(20000) + Sauce(1, 1, 40, 1);
  ThumbnailBytes view;
  // The rows come to 488890 bytes, past the bound of 262144. The tail with the record is allowed
  // on top of the bound.
  ASSERT_TRUE(ReadThumbnailBytes(SourceOf(art), 256 * 1024, view));
  EXPECT_TRUE(view.cut);
  EXPECT_LE(view.read, 256 * 1024 + SauceTailBytes());
  SauceRecord record;
  // ReadSauce sees only the view's bytes, so the record has to stand at their end although art
  // before it was left out.
  ReadSauce((const uint8_t*)view.bytes.data(), (uint32_t)view.bytes.size(), record);
  EXPECT_TRUE(record.present && record.problem == SauceProblem::None);
  EXPECT_EQ(record.width, 40);
  EXPECT_TRUE(record.iceColours);
  EXPECT_TRUE(Thumbnail(view.bytes) == Thumbnail(art));
}

TEST(ThumbnailBytes, AFilePast4GiBHasItsRecordReadFromItsEnd) {
  // Art of 5 GiB, made as it is read, with a record 40 wide at its end.
  const std::string record = Sauce(1, 1, 40, 1);
  const std::string rows = AnsiRows(1000);
  ThumbnailSource source;
  source.size = (5ull << 30) + record.size();
  // This offset is 5368709120; kept in 32 bits it would become 1073741824 and miss the record.
  const uint64_t recordAt = source.size - record.size();
  source.read = [&](uint64_t offset, size_t count, std::string& out) {
    out.clear();
    for (uint64_t at = offset; at < offset + count; ++at) {
      out += at >= recordAt ? record[(size_t)(at - recordAt)] : rows[(size_t)(at % rows.size())];
    }
    return true;
  };
  ThumbnailBytes view;
  ASSERT_TRUE(ReadThumbnailBytes(source, 256 * 1024, view));
  EXPECT_TRUE(view.cut);
  SauceRecord read;
  ReadSauce((const uint8_t*)view.bytes.data(), (uint32_t)view.bytes.size(), read);
  EXPECT_TRUE(read.present && read.problem == SauceProblem::None);
  EXPECT_EQ(read.width, 40);
}

TEST(ThumbnailBytes, AFailedReadIsAFailure) {
  const std::string text = Lines(10000);
  // Loading this text must take at least three reads; with fewer, the last case would meet no
  // failure and the test would not pass. Its 148890 bytes are more than two chunks.
  for (uint64_t failing : {1, 2, 3}) {
    SCOPED_TRACE(failing);
    ThumbnailSource source = SourceOf(text);
    uint64_t reads = 0;
    // A copy of the first function: the new one takes its place in source.read and would otherwise
    // end up calling itself.
    auto read = source.read;
    source.read = [&](uint64_t offset, size_t count, std::string& out) {
      return ++reads != failing && read(offset, count, out);
    };
    ThumbnailBytes view;
    EXPECT_FALSE(ReadThumbnailBytes(source, Bound, view));
  }
}

}  // namespace
