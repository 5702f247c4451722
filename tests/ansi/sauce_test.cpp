// SAUCE records, and which files are art: what is taken from the record,
// what is never drawn, and records that contradict their file.
#include "viewer/sauce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/programs/art_file.h"

namespace {

// The fields of a record before they become bytes. The defaults describe a consistent 80-column
// ANSi file, so a test changes just the fields it is about. A fileSize of 0 contradicts no file.
struct Record {
  std::string title = "Title", author = "Author", group = "Group", date = "19960704";
  uint32_t fileSize = 0;
  uint8_t dataType = 1, fileType = 1;
  uint16_t width = 80, lines = 25;
  uint8_t comments = 0, flags = 0;
  std::string font = "IBM VGA";
};

// Fits text into a field of exactly size bytes: longer text is cut, shorter text filled up with
// pad. "Title" in 35 bytes gets 30 spaces after it, which the reader has to trim to report a
// length of 5.
std::string Padded(const std::string& text, size_t size, char pad = ' ') {
  std::string out = text.substr(0, size);
  out.resize(size, pad);
  return out;
}

// Low byte first, as the record stores its numbers: Little(80, 2) gives 50h 00h. The shift binds
// tighter than the mask, so each turn takes one byte.
std::string Little(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += (char)(value >> (8 * i) & 0xFF);
  return out;
}

// Lays the fields out in the order and widths of the format. The record is found by counting back
// from the end of the file, so a field of the wrong width would spoil every test here; the size
// check of 128 catches that.
std::string Sauce(const Record& r) {
  std::string s = "SAUCE00" + Padded(r.title, 35) + Padded(r.author, 20) + Padded(r.group, 20) +
                  Padded(r.date, 8) + Little(r.fileSize, 4) + (char)r.dataType + (char)r.fileType +
                  Little(r.width, 2) + Little(r.lines, 2) + Little(0, 4) + (char)r.comments +
                  (char)r.flags + Padded(r.font, 22, '\0');
  EXPECT_EQ(s.size(), 128u);
  return s;
}

// A comment block is its 5-byte mark and then 64 bytes a line, with no line ends: two lines take
// 133 bytes. It goes directly before the record.
std::string Comments(int lines) {
  std::string block = "COMNT";
  for (int i = 0; i < lines; ++i) block += Padded("comment " + std::to_string(i), 64);
  return block;
}

// The record returned holds positions and lengths, and the asserts use them after file may be
// gone; they compare offsets with sizes the test knows, not with pointers into file.
SauceRecord Read(const std::string& file) {
  SauceRecord record;
  ReadSauce((const uint8_t*)file.data(), (uint32_t)file.size(), record);
  return record;
}

TEST(Sauce, FieldsOfAWholeRecord) {
  Record r;
  r.flags = 0x01 | 0x04;  // iCE, 9-dot letters
  r.comments = 2;
  const std::string text = "\x1b[31mART\r\n\x1a";
  r.fileSize = (uint32_t)text.size();
  SauceRecord s = Read(text + Comments(2) + Sauce(r));
  ASSERT_TRUE(s.present);
  EXPECT_EQ(s.problem, SauceProblem::None);
  EXPECT_EQ(std::string((const char*)s.title, s.titleLength), "Title");
  EXPECT_EQ(std::string((const char*)s.author, s.authorLength), "Author");
  EXPECT_EQ(std::string((const char*)s.group, s.groupLength), "Group");
  EXPECT_EQ(std::string((const char*)s.date, s.dateLength), "19960704");
  EXPECT_EQ(s.dataType, SauceDataType::Character);
  EXPECT_EQ(s.width, 80);
  EXPECT_TRUE(s.iceColours);
  EXPECT_EQ(s.commentLines, 2);
  // The text size counts the end mark, and leaves out the comment block and the record.
  EXPECT_EQ(s.textSize, text.size());
  // Points past the 5-byte mark, at the first comment line.
  EXPECT_EQ(s.commentsAt, text.size() + 5);
}

TEST(Sauce, NoRecord) {
  // Empty, too short to hold a record, long enough but without the mark, and a mark in the right
  // place with version 01 instead of 00. In each case the whole file counts as text.
  for (const std::string& file : {std::string(""), std::string("SAUCE00"), std::string(200, 'x'),
                                  std::string(100, 'x') + "SAUCE01" + std::string(121, ' ')}) {
    SauceRecord s = Read(file);
    EXPECT_FALSE(s.present);
    EXPECT_EQ(s.textSize, file.size());
  }
}

// Such a record is reported as present with its problem, but nothing is taken from it: the title
// stays empty although each record here carries one. The text still ends before the record, so its
// bytes are not taken for art.
TEST(Sauce, RecordsThatContradictTheirFileAreNotUsed) {
  struct Case {
    const char* name;
    Record record;
    std::string before;  // what stands before the record
    SauceProblem problem;
    uint32_t textSize;  // where the text ends all the same
  };
  Record pastTheRecord, widthZero, widthHuge, commentsPast, commentsMissing, binaryZero;
  pastTheRecord.fileSize = 1000;
  widthZero.width = 0;
  widthHuge.width = 65535;
  // 200 lines would need 200 * 64 + 5 = 12805 bytes before the record, where there are 4.
  commentsPast.comments = 200;
  // One line needs 69 bytes, and the 100 before the record have room for them; it is the missing
  // mark that gives the problem away, and all 100 stay text.
  commentsMissing.comments = 1;
  // BinaryText takes its width from fileType, as half the characters in a row, so 0 means no width
  // even though the width field says 80.
  binaryZero.dataType = 5;
  binaryZero.fileType = 0;
  const Case cases[] = {
      {"file size past the record", pastTheRecord, "ART\x1a", SauceProblem::SizePastRecord, 4},
      {"width 0", widthZero, "ART\x1a", SauceProblem::Width, 4},
      {"width 65535", widthHuge, "ART\x1a", SauceProblem::Width, 4},
      {"comments past the file", commentsPast, "ART\x1a", SauceProblem::CommentsPastFile, 4},
      {"comment block missing", commentsMissing, std::string(100, 'x'),
       SauceProblem::CommentsPastFile, 100},
      {"BinaryText of no width", binaryZero, "AB", SauceProblem::Width, 2},
  };
  for (const Case& c : cases) {
    SauceRecord s = Read(c.before + Sauce(c.record));
    EXPECT_TRUE(s.present) << c.name;
    EXPECT_EQ(s.problem, c.problem) << c.name;
    EXPECT_EQ(s.textSize, c.textSize) << c.name;
    EXPECT_EQ(s.titleLength, 0) << c.name;
  }
  // Plain text may leave its width unsaid.
  Record ascii;
  // The same width of 0 is a problem above, where fileType 1 says ANSi.
  ascii.fileType = 0;
  ascii.width = 0;
  EXPECT_EQ(Read("TEXT" + Sauce(ascii)).problem, SauceProblem::None);
}

// Which files are art, and how they are drawn.
TEST(ArtFiles, ChosenByTheirTextOrTheirRecord) {
  Record ansi, ascii, binary, binaryWide;
  ascii.fileType = 0;
  binary.dataType = 5;
  binary.fileType = 2;  // 4 characters a row
  binaryWide.dataType = 5;
  binaryWide.fileType = 80;  // 160 characters a row
  // The string literals are split after a hex escape when a hex digit follows, since "\x1bB" would
  // be read as one longer escape. The cases also show that an ESC alone is no control sequence,
  // and that a record outranks the file's name.
  struct Case {
    const char* name;
    std::string file, fileName;
    ArtFile::Kind kind;
  } cases[] = {
      {"a control sequence", "A\x1b[1mB\r\n", "X.NFO", ArtFile::Kind::Ansi},
      {"no control sequence",
       "A\x1b"
       "B\r\n",
       "X.NFO", ArtFile::Kind::None},
      {"a sequence after the end mark", "A\r\n\x1a\x1b[1m", "X.NFO", ArtFile::Kind::None},
      {"ANSi in the record", "PLAIN\r\n\x1a" + Sauce(ansi), "X.NFO", ArtFile::Kind::Ansi},
      {"ASCII in the record", "PLAIN\r\n\x1a" + Sauce(ascii), "X.NFO", ArtFile::Kind::None},
      {"BinaryText in the record",
       "A\x07"
       "B\x07" +
           Sauce(binary),
       "X.NFO", ArtFile::Kind::BinaryText},
      {"a .bin name",
       "A\x07"
       "B\x07",
       "ART.BIN", ArtFile::Kind::BinaryText},
      {"a record saying otherwise", "PLAIN" + Sauce(ascii), "ART.bin", ArtFile::Kind::None},
  };
  for (const Case& c : cases) {
    ArtFile art;
    DrawArt(c.file, c.fileName, art);
    EXPECT_EQ(art.kind, c.kind) << c.name;
  }
}

// The five letters fill columns 0 to 4, so the comment block's mark would show up in column 5 if
// drawing ran on. That cell being blank, and there being one row at a width of 10, shows that it
// stopped in time.
TEST(ArtFiles, TheRecordAndCommentsAreNeverDrawn) {
  Record r;
  r.comments = 1;
  r.width = 10;
  // No end mark: the text ends where the comment block begins.
  ArtFile art;
  DrawArt("\x1b[1mHELLO" + Comments(1) + Sauce(r), "A.ANS", art);
  ASSERT_TRUE(art.shown());
  EXPECT_EQ(art.canvas.rows, 1);
  EXPECT_EQ(art.canvas.width, 10);
  EXPECT_EQ(CanvasRow(art.canvas, 0)[5], CanvasBlank);
  EXPECT_EQ(ArtCaption(art), "Title by Author of Group, 1996-07-04");
}

TEST(ArtFiles, BinaryTextRowsAndNotes) {
  Record r;
  r.dataType = 5;
  r.fileType = 80;  // 160 characters a row: the first 80 are drawn
  r.flags = 1;
  std::string cells;
  // Each cell is a character and then its attribute: 160 cells of 'a', then 160 of 'b', all with
  // 9Fh.
  for (int i = 0; i < 320; ++i) cells += std::string(1, (char)('a' + i / 160)) + "\x9f";
  ArtFile art;
  DrawArt(cells + Sauce(r), "WIDE.BIN", art);
  ASSERT_EQ(art.kind, ArtFile::Kind::BinaryText);
  EXPECT_EQ(art.canvas.rows, 2);
  // Row 1 starts with the 'b' (62h) of cell 160. Had the cut columns wrapped round, it would start
  // with cell 80, an 'a'.
  EXPECT_EQ(CanvasRow(art.canvas, 1)[0], 0x9F62);
  EXPECT_TRUE(art.iceColours());
  EXPECT_TRUE(art.columnsCut);
  std::vector<std::string> notes = ArtNotes(art);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1], "it is 160 columns wide; its first 80 columns were drawn");
}

// One ArtFile is drawn into three times, so each drawing has to start afresh, with the line-end
// rule chosen anew from its own text.
TEST(ArtFiles, LineFeedOnlyTextReturnsToColumnOne) {
  ArtFile art;
  DrawArt("\x1b[1mAB\nCD\n", "A.ANS", art);
  EXPECT_EQ(CanvasRow(art.canvas, 1)[0] & 0xFF, 'C');
  DrawArt("\x1b[1mAB\r\nCD\nEF\r\n", "A.ANS", art);  // CR LF text: a lone LF keeps the column
  // "CD" leaves the cursor at column 2, and the lone LF moves it down without moving it back.
  EXPECT_EQ(CanvasRow(art.canvas, 2)[2] & 0xFF, 'E');
  // UTF-8 without line ends, whose glyph of LF turns into one: the text
  // drawn has LF alone.
  DrawArt("\x1b[1mAB\u25d9CD\u2588", "U.ANS", art);
  EXPECT_EQ(CanvasRow(art.canvas, 1)[0] & 0xFF, 'C');
}

TEST(ArtFiles, ADamagedRecordIsSaid) {
  Record r;
  r.width = 0;
  ArtFile art;
  DrawArt("\x1b[1mHELLO\x1a" + Sauce(r), "A.ANS", art);
  ASSERT_TRUE(art.shown());  // by its control sequence
  // The title and author are in the record, but a record with a problem gives no caption.
  EXPECT_EQ(ArtCaption(art), "");
  std::vector<std::string> notes = ArtNotes(art);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "its SAUCE record was not used: the width it gives cannot be");
}

// What the look keeps of a drawing, to compare two.
struct Drawn {
  ArtFile::Kind kind;
  uint32_t width, textSize;
  SauceProblem problem;
  bool rowsCut, columnsCut, lineFeedReturns;
  std::vector<uint16_t> cells;
  bool operator==(const Drawn&) const = default;
};

// Draws file handed over piece bytes at a time. Whole canvas rows are copied, whatever the art's
// width, so stray cells to the right of it count as differences too. A file that is not art leaves
// cells empty.
Drawn DrawnInPieces(const std::string& file, const std::string& name, size_t piece) {
  ArtFile art;
  DrawArt(file, name, art, piece);
  Drawn d{art.kind,    art.width,      art.sauce.textSize,         art.sauce.problem,
          art.rowsCut, art.columnsCut, art.canvas.lineFeedReturns, {}};
  for (int32_t row = 0; art.shown() && row < art.canvas.rows; ++row) {
    const uint16_t* cells = CanvasRow(art.canvas, row);
    d.cells.insert(d.cells.end(), cells, cells + CanvasColumns);
  }
  return d;
}

std::string AnsiRows(int count, const std::string& end) {
  std::string rows;
  for (int n = 0; n < count; ++n) {
    rows += "\x1b[" + std::to_string(30 + n % 8) + "mROW " + std::to_string(n) + " \xdb\xb2" + end;
  }
  return rows;
}

// Reading in pieces must not show in the result, wherever a boundary falls: inside a control
// sequence, a UTF-8 character, a cell or the record. The cases are long so that decisions made
// from the start or end of a file are tested against what lies beyond.
TEST(ArtFiles, TakenInPiecesAsDrawnWhole) {
  Record withComments;
  withComments.comments = 3;
  Record claimsComments;
  claimsComments.comments = 200;
  Record sizePast;
  sizePast.fileSize = 1u << 30;
  Record wideBinary;
  wideBinary.dataType = 5;
  wideBinary.fileType = 80;
  std::string utf8Line = "\x1b[1m", cells, manyLines;
  for (int i = 0; i < 20000; ++i) utf8Line += "AB\u25d9CD\u2588";  // the glyph of LF, no line end
  // 160 bytes make a row of 80 cells, so this is 10050 rows. The bytes run through all 256 values,
  // and neighbouring rows start with different ones, so a row out of place is noticed.
  for (int i = 0; i < 10050 * 160; ++i) cells += (char)(i * 7 % 256);
  for (int i = 0; i < 10001; ++i) manyLines += "PLAIN LINE\r\n";
  struct Case {
    const char* name;
    std::string file, fileName;
  } cases[] = {
      {"a record and comments past the end held",
       AnsiRows(4000, "\r\n") + Comments(3) + Sauce(withComments), "A.ANS"},
      {"UTF-8 of one line, whose glyph of LF turns into one", utf8Line, "U.ANS"},
      {"LF-only lines, bytes after the end mark",
       AnsiRows(3000, "\n") + "\x1a" + std::string(40000, 'x') + Sauce(Record{}), "LF.ANS"},
      {"a control sequence past the lines surveyed", manyLines + "\x1b[1mLATE\r\n", "LATE.NFO"},
      {"BinaryText past the rows held", cells, "CELLS.BIN"},
      {"BinaryText wider than shown", cells.substr(0, 96000) + Sauce(wideBinary), "WIDE.XB"},
      {"comments counted that are not there", AnsiRows(2000, "\r\n") + Sauce(claimsComments),
       "C.ANS"},
      {"a size past the record", AnsiRows(2000, "\r\n") + Sauce(sizePast), "S.ANS"},
  };
  for (const Case& c : cases) {
    const Drawn whole = DrawnInPieces(c.file, c.fileName, c.file.size());
    // Pieces of 1 split everything longer than a byte; pieces of 4099, an odd number, put every
    // other boundary between a character and its attribute.
    for (size_t piece : {(size_t)1, (size_t)4099}) {
      EXPECT_TRUE(DrawnInPieces(c.file, c.fileName, piece) == whole) << c.name << ", " << piece;
    }
  }
}

}  // namespace
