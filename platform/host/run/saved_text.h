// A file as its author's editor showed it, turned into the DOS text the
// loader reads: CR LF, CR CR LF, a lone LF and a lone CR each end one line;
// a tab advances to the next multiple of 8 columns; UTF-8 (with a byte-order
// mark, or valid throughout with a character of more than one byte, see
// saved_text.cpp for the few such characters that CP437 art makes) and
// UTF-16 with a byte-order mark become code page 437 through the glyphs'
// Unicode pictures, reversed. DOS text (no LF without a CR, no CR CR LF, no
// tab, not UTF-8) comes out byte for byte as it went in.
//
// The text is looked over once before it is read (SavedTextSurveyor), to
// choose its encoding, then turned as it is read (SavedTextReader), so that
// no more of it is held than the reader asks for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How the host reads the program's file.
enum class FileReading : uint8_t {
  AsSaved,   // line ends, tabs and encoding as the author's editor showed them
  LineEnds,  // the line ends alone (--lf)
  Dos,       // every byte as DOS reads it (--dos)
};

enum class SavedEncoding : uint8_t { CodePage437, Utf8, Utf16LittleEndian, Utf16BigEndian };

// The most of a file looked over to choose its encoding, as much as the
// viewer reads of a stream.
constexpr size_t MaxSurveyBytes = 64u << 20;

// What a character without a glyph shows as: a small square, where a
// converter would leave a question mark that reads as text.
constexpr uint8_t StandIn = 0xFE;

struct SavedTextSurvey {
  SavedEncoding encoding = SavedEncoding::CodePage437;
  bool byteOrderMark = false;
  // An ESC '[' (a control sequence's introducer) in the text before its end mark.
  bool controlSequence = false;
};

// Looks over a file's bytes from its first, fed in pieces, until Done().
// It stops at the text's first Ctrl+Z, after MaxSurveyBytes, or once it
// has passed more lines than the loader holds.
class SavedTextSurveyor {
 public:
  void Take(const uint8_t* bytes, size_t count);
  bool Done() const { return done_; }
  SavedTextSurvey Result() const;

 private:
  void TakeUtf16Unit(uint16_t unit);
  void NoteLine(bool lineFeed, bool carriageReturn);

  size_t seen_ = 0;
  uint8_t head_[3] = {};  // the first bytes, for a byte-order mark
  bool done_ = false;
  // UTF-8 checking
  bool valid_ = true;
  bool telling_ = false;  // a character of more than one byte that CP437 art is unlikely to make
  uint8_t continuations_ = 0;  // still to come in the sequence
  uint8_t lead_ = 0;
  bool twoBytes_ = false;
  uint8_t lowest_ = 0x80, highest_ = 0xBF;  // the next continuation byte's range
  // UTF-16 (with its mark)
  bool utf16_ = false, bigEndian_ = false;
  int pendingByte_ = -1;
  bool escape_ = false, controlSequence_ = false;
  bool afterCarriageReturn_ = false;
  uint32_t lines_ = 0;
};

// What the reading did, for the notes.
struct SavedTextReport {
  FileReading reading = FileReading::Dos;
  SavedTextSurvey survey;
  // The line ends the text held, each one line end however it came.
  uint32_t crLfEnds = 0, loneCarriageReturns = 0, loneLineFeeds = 0, crCrLfEnds = 0;
  uint32_t tabs = 0;      // expanded to spaces
  uint32_t standIns = 0;  // characters without a glyph, each shown as StandIn
  // Of the lines as the loader reads them (from the text the reading gave):
  // how many are wider than 80 columns, and the widest.
  uint32_t wideLines = 0;
  uint64_t widest = 0;  // a line may be longer than 4 GiB

  // Whether the loader got other bytes than DOS's reading would give it.
  bool Differs() const;
};

// Turns a file's bytes into DOS text as they are read, in pieces of any
// size; the survey of the same bytes chooses the encoding.
class SavedTextReader {
 public:
  void Start(FileReading reading, const SavedTextSurvey& survey);
  // Appends what bytes turn into to out.
  void Take(const uint8_t* bytes, size_t count, std::string& out);
  // At the end of the bytes: what is still held (a line end begun, half a
  // character) to out.
  void Finish(std::string& out);
  const SavedTextReport& report() const { return report_; }

 private:
  void TakeByte(uint8_t byte, std::string& out);
  void TakeUnicode(uint32_t codePoint, std::string& out);
  void TakeUtf16Unit(uint16_t unit, std::string& out);
  // A character of code page 437; control true where it is the file's own
  // control character (a line end, a tab, the end mark) rather than a glyph.
  void Put(uint8_t code, bool control, std::string& out);
  void EndLine(bool loneCarriageReturn, std::string& out);
  void FlushCarriageReturns(std::string& out);
  void Emit(uint8_t byte, std::string& out);
  void Measure(uint8_t byte);
  void EndMeasuredLine();
  void EndMeasuredLineIfBegun();
  void FlushSequence(std::string& out);

  SavedTextReport report_;
  bool lineEnds_ = false, tabs_ = false, unicode_ = false;
  bool ended_ = false;           // past the end mark: the rest is copied as it is
  size_t taken_ = 0;             // bytes taken so far, for the byte-order mark
  uint8_t carriageReturns_ = 0;  // CRs held to see what follows them
  uint32_t column_ = 0;          // of the line being written, for tabs
  // UTF-8 decoding
  uint8_t sequence_[4] = {};
  uint8_t sequenceLength_ = 0, sequenceWanted_ = 0;
  uint32_t codePoint_ = 0;
  // UTF-16 decoding
  int pendingByte_ = -1;
  uint16_t highSurrogate_ = 0;
  // Measuring the text the loader gets, by its own rules.
  uint64_t measuredColumn_ = 0;
  uint32_t measuredLines_ = 0;
  bool measuredAfterCarriageReturn_ = false, measureEnded_ = false;
};

// The code page 437 character whose glyph a converter writes as codePoint,
// or -1 where none has it: the glyphs' pictures reversed, the control
// characters, and the variants converters write for the same glyph.
int CodeOfCharacter(uint32_t codePoint);

// The whole reading at once, for bytes already in memory.
std::string ReadAsSaved(const std::string& bytes, FileReading reading, SavedTextReport& report);

// The one line that says how the reading differed from DOS's, for the
// notes after a run, the window's title and the page's bar, e.g. "read as
// saved: LF line ends, UTF-8, 12 tabs (--dos reads it as DOS does)"; empty
// where it did not differ, or where the command line chose the reading (--lf).
// Without namesDos (where there is no command line) the last words are left out.
std::string ReadingNote(const SavedTextReport& report, bool namesDos = true);
// "3 lines are wider than 80 columns (the widest 132)", or empty.
std::string WideLinesNote(const SavedTextReport& report);

// Whether the file whose first bytes these are is an XML document (a media
// centre's .nfo) rather than text art: after blanks, an XML declaration or
// a document type, or a root element whose end tag follows in these bytes.
bool BeginsAsXml(const std::string& firstBytes);
// How many of a file's first bytes BeginsAsXml looks at.
constexpr size_t XmlLookBytes = 64 * 1024;
