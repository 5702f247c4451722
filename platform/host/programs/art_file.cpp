#include "platform/host/programs/art_file.h"

#include <cstring>

#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/run/regular_file.h"
#include "platform/host/run/saved_text.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"

namespace {

constexpr uint8_t EndMark = 0x1A;
constexpr uint16_t ReadChunk = 32768;

bool EndsInBin(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = (char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".bin";
}

bool SauceUsed(const ArtFile& art) {
  return art.sauce.present && art.sauce.problem == SauceProblem::None;
}

// The bytes of the file looked at, from its first, a piece at a time, as
// often as they are asked for.
class ArtBytes {
 public:
  virtual ~ArtBytes() = default;
  // The next piece, count 0 at the end; false at an error.
  virtual bool Next(const uint8_t*& bytes, size_t& count) = 0;
  // Back to the first byte, for the bytes the first pass gave and no more.
  virtual bool Restart() = 0;
  virtual bool cut() const { return false; }  // more of the file than was given
};

// Bytes already in memory (a stream read whole), in pieces of at most
// piece bytes.
class HeldBytes : public ArtBytes {
 public:
  HeldBytes(const std::string& bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  bool Next(const uint8_t*& bytes, size_t& count) override {
    bytes = (const uint8_t*)bytes_.data() + at_;
    count = bytes_.size() - at_ < piece_ ? bytes_.size() - at_ : piece_;
    at_ += count;
    return true;
  }
  bool Restart() override {
    at_ = 0;
    return true;
  }

 private:
  const std::string& bytes_;
  const size_t piece_;
  size_t at_ = 0;
};

// The open file, read in chunks up to MaxArtBytes. A stop ends the run
// here, with nothing held in this frame.
class OpenFileBytes : public ArtBytes {
 public:
  explicit OpenFileBytes(int fd) : fd_(fd) {}
  bool Next(const uint8_t*& bytes, size_t& count) override {
    bytes = chunk_;
    count = 0;
    const uint64_t most = firstPass_ ? MaxArtBytes : given_;
    if (read_ >= most) {
      if (firstPass_ && !probed_) {
        uint8_t probe;
        uint16_t got = 0;
        cut_ = ReadOpenFile(fd_, &probe, 1, &got) == 0 && got > 0;
        probed_ = true;
      }
      return true;
    }
    // Zeros the file system holds as none, to the end, cannot make art: a
    // sparse file is not read through.
    if (firstPass_ && AtHoleToEnd(fd_)) return true;
    const uint16_t room = most - read_ < ReadChunk ? (uint16_t)(most - read_) : ReadChunk;
    uint16_t got = 0;
    if (ReadOpenFile(fd_, chunk_, room, &got) != 0) return false;
    read_ += got;
    if (firstPass_) given_ = read_;
    count = got;
    return true;
  }
  bool Restart() override {
    firstPass_ = false;
    read_ = 0;
    return RewindOpenFile(fd_) == 0;
  }
  bool cut() const override { return cut_; }
  uint64_t given() const { return given_; }

 private:
  int fd_;
  uint8_t chunk_[ReadChunk];
  bool firstPass_ = true, probed_ = false, cut_ = false;
  uint64_t read_ = 0, given_ = 0;
};

// Which line ends the text holds before its first end mark, fed in pieces.
struct LineEndsSeen {
  bool ended = false, lineFeed = false, carriageReturn = false;
  void Take(const uint8_t* text, size_t size) {
    if (ended) return;
    const void* mark = std::memchr(text, EndMark, size);
    if (mark) {
      size = (size_t)((const uint8_t*)mark - text);
      ended = true;
    }
    lineFeed = lineFeed || std::memchr(text, '\n', size);
    carriageReturn = carriageReturn || std::memchr(text, '\r', size);
  }
  // An LF alone goes to column 1 where the text has no CR at all.
  bool lineFeedsReturn() const { return lineFeed && !carriageReturn; }
};

// The first pass: the record at the end, and the survey and line ends of
// the text before it. Only the last SauceMostBytes are held; the bytes
// before them are the text's whatever the record says.
class ArtLook {
 public:
  explicit ArtLook(std::string& tail) : tail_(tail) { tail_.clear(); }
  void Take(const uint8_t* bytes, size_t count) {
    size_ += count;
    tail_.append((const char*)bytes, count);
    if (tail_.size() >= 2 * SauceMostBytes) {
      const size_t text = tail_.size() - SauceMostBytes;
      TakeText((const uint8_t*)tail_.data(), text);
      tail_.erase(0, text);
    }
  }
  void Finish(SauceRecord& sauce) {
    const uint32_t size = size_ > UINT32_MAX ? UINT32_MAX : (uint32_t)size_;
    ReadSauceAtEnd((const uint8_t*)tail_.data(), (uint32_t)tail_.size(), size, sauce);
    const uint64_t before = size_ - tail_.size();
    TakeText((const uint8_t*)tail_.data(), (size_t)(sauce.textSize - before));
  }
  SavedTextSurvey survey() const { return surveyor_.Result(); }
  const LineEndsSeen& lineEnds() const { return lineEnds_; }

 private:
  void TakeText(const uint8_t* text, size_t size) {
    if (!surveyor_.Done()) surveyor_.Take(text, size);
    lineEnds_.Take(text, size);
  }

  uint64_t size_ = 0;
  std::string& tail_;
  SavedTextSurveyor surveyor_;
  LineEndsSeen lineEnds_;
};

// Hands the text's first size bytes, in pieces, to take (as it reads them
// or as the reading as saved turns them into code page 437, in decoded),
// until take returns false; false at an error.
template <typename Take>
bool ForEachPiece(ArtBytes& source, uint32_t size, const SavedTextSurvey* decode,
                  std::string& decoded, Take take) {
  if (!source.Restart()) return false;
  SavedTextReader reader;
  if (decode) reader.Start(FileReading::AsSaved, *decode);
  decoded.clear();
  uint64_t at = 0;
  while (at < size) {
    const uint8_t* bytes;
    size_t count;
    if (!source.Next(bytes, count)) return false;
    if (count == 0) break;
    if (count > size - at) count = (size_t)(size - at);
    at += count;
    if (!decode) {
      if (!take(bytes, count)) return true;
      continue;
    }
    reader.Take(bytes, count, decoded);
    const bool more = take((const uint8_t*)decoded.data(), decoded.size());
    decoded.clear();
    if (!more) return true;
  }
  if (decode) {
    reader.Finish(decoded);
    take((const uint8_t*)decoded.data(), decoded.size());
  }
  return true;
}

// LookAndDraw's work: the first pass decides, the next ones draw.
bool Draw(ArtBytes& source, const std::string& name, ArtFile& art) {
  ArtLook look(art.held);
  for (;;) {
    const uint8_t* bytes;
    size_t count;
    if (!source.Next(bytes, count)) return false;
    if (count == 0) break;
    look.Take(bytes, count);
  }
  look.Finish(art.sauce);
  const bool used = SauceUsed(art);
  const uint32_t textSize = art.sauce.textSize;
  SavedTextSurvey survey;
  if (used && art.sauce.dataType == SauceDataType::BinaryText) {
    art.kind = ArtFile::Kind::BinaryText;
  } else if (used && art.sauce.dataType == SauceDataType::Character &&
             (art.sauce.fileType == SauceFileAnsi || art.sauce.fileType == SauceFileAnsiMation)) {
    art.kind = ArtFile::Kind::Ansi;
  } else if (!used && EndsInBin(name)) {
    art.kind = ArtFile::Kind::BinaryText;
  } else {
    survey = look.survey();
    if (!survey.controlSequence) {
      art.kind = ArtFile::Kind::None;
      return true;
    }
    art.kind = ArtFile::Kind::Ansi;
  }
  art.width = used && art.sauce.width > 0 ? art.sauce.width : CanvasColumns;
  // Left unset: the canvas sets each row as it reaches it, so that the
  // memory of rows never reached is never touched.
  art.cells.reset(new uint16_t[(size_t)MaxLines * CanvasColumns]);
  const uint8_t width = art.width <= CanvasColumns ? (uint8_t)art.width : CanvasColumns;
  StartCanvas(art.canvas, art.cells.get(), MaxLines, width);
  if (art.kind == ArtFile::Kind::BinaryText) {
    // The cells the canvas holds, and one more to tell that some were left.
    const uint64_t most = ((uint64_t)MaxLines * art.width + 1) * 2;
    std::string& cells = art.held;
    cells.clear();
    ForEachPiece(source, textSize, nullptr, art.decoded, [&](const uint8_t* bytes, size_t count) {
      cells.append((const char*)bytes, count);
      return cells.size() < most;
    });
    if (cells.size() > most) cells.resize((size_t)most);
    DrawBinaryText(art.canvas, (const uint8_t*)cells.data(), (uint32_t)cells.size(), art.width,
                   art.columnsCut);
  } else {
    art.columnsCut = art.width > CanvasColumns;
    const SavedTextSurvey* decode =
        survey.encoding != SavedEncoding::CodePage437 ? &survey : nullptr;
    // The line ends of the text drawn: the file's own, or of what it is
    // turned into, which takes a pass of its own.
    LineEndsSeen lineEnds = look.lineEnds();
    if (decode) {
      lineEnds = {};
      ForEachPiece(source, textSize, decode, art.decoded, [&](const uint8_t* text, size_t size) {
        lineEnds.Take(text, size);
        return !lineEnds.ended;
      });
    }
    art.canvas.lineFeedReturns = lineEnds.lineFeedsReturn();
    ForEachPiece(source, textSize, decode, art.decoded, [&](const uint8_t* text, size_t size) {
      DrawAnsi(art.canvas, text, (uint32_t)size);
      return !art.canvas.ended;
    });
  }
  art.rowsCut = art.canvas.cut;
  return true;
}

// Decides from the file's bytes (its name for a .bin without a record) and
// draws it if it is art, reading only what deciding and drawing need; false
// at a read error before the decision. What it holds meanwhile is art's, so
// that a stop, which ends the run from a read, leaves nothing behind.
bool LookAndDraw(ArtBytes& source, const std::string& name, ArtFile& art) {
  bool drawn = Draw(source, name, art);
  std::string().swap(art.held);
  std::string().swap(art.decoded);
  return drawn;
}

// The run's look at the file it has opened. For art, the loader then reads
// the bytes that were looked at, as they are.
void LookAtOpenedFile(HostRun& run, const char* name) {
  if (run.reading == FileReading::Dos) return;
  ArtFile& art = *static_cast<ArtFile*>(run.onFileOpenedData);
  if (run.memoryOpen) {
    HeldBytes held(run.memoryFile, ReadChunk);
    LookAndDraw(held, name, art);
    art.bytesCut = run.memoryCut;
  } else {
    OpenFileBytes file(run.fd);
    LookAndDraw(file, name, art);
    // The loader reads the file from its start, as if nothing had been
    // read; an error it meets itself.
    RewindOpenFile(run.fd);
    if (!art.shown()) return;
    art.bytesCut = file.cut();
    run.fileBytesGiven = file.given();
    run.memoryCut = art.bytesCut;
  }
  if (!art.shown()) return;
  PageArt = {&art.canvas, art.iceColours()};
  // The loader's lines of art are never shown: read its bytes as they are.
  run.reading = FileReading::Dos;
}

std::string Utf8Of(const uint8_t* text, uint8_t length) {
  std::string out;
  for (uint8_t i = 0; i < length; ++i) out += GlyphUtf8(text[i]);
  return out;
}

}  // namespace

void DrawArt(const std::string& bytes, const std::string& name, ArtFile& art, size_t piece) {
  HeldBytes held(bytes, piece > 0 ? piece : 1);
  LookAndDraw(held, name, art);
}

ArtForRun::ArtForRun(HostRun& run, ArtFile& art) : run_(run) {
  run.onFileOpened = LookAtOpenedFile;
  run.onFileOpenedData = &art;
}

ArtForRun::~ArtForRun() {
  PageArt = {};
  run_.onFileOpened = nullptr;
  run_.onFileOpenedData = nullptr;
}

std::string ArtCaption(const ArtFile& art) {
  if (!art.shown() || !SauceUsed(art)) return "";
  const SauceRecord& s = art.sauce;
  std::string caption = Utf8Of(s.title, s.titleLength);
  if (s.authorLength > 0)
    caption += (caption.empty() ? "by " : " by ") + Utf8Of(s.author, s.authorLength);
  if (s.groupLength > 0)
    caption += (caption.empty() ? "" : " of ") + Utf8Of(s.group, s.groupLength);
  if (s.dateLength == SauceDateSize) {
    bool digits = true;
    for (uint8_t d : s.date) digits = digits && d >= '0' && d <= '9';
    if (digits) {
      std::string date((const char*)s.date, SauceDateSize);
      caption += (caption.empty() ? "" : ", ") + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" +
                 date.substr(6, 2);
    }
  }
  return caption;
}

std::vector<std::string> ArtNotes(const ArtFile& art) {
  std::vector<std::string> notes;
  if (!art.shown() && !(art.sauce.present && art.sauce.problem != SauceProblem::None)) return notes;
  std::string caption = ArtCaption(art);
  if (!caption.empty()) notes.push_back(caption);
  switch (art.sauce.problem) {
    case SauceProblem::None:
      break;
    case SauceProblem::SizePastRecord:
      notes.push_back("its SAUCE record was not used: the file size it gives is past the record");
      break;
    case SauceProblem::Width:
      notes.push_back("its SAUCE record was not used: the width it gives cannot be");
      break;
    case SauceProblem::CommentsPastFile:
      notes.push_back("its SAUCE record was not used: the comment block it counts is not there");
      break;
  }
  if (art.rowsCut) {
    notes.push_back("only its first " + std::to_string(MaxLines) +
                    " rows were drawn: the viewer holds no more");
  }
  if (art.columnsCut) {
    notes.push_back("it is " + std::to_string(art.width) + " columns wide; " +
                    (art.kind == ArtFile::Kind::Ansi ? "it was drawn 80 wide"
                                                     : "its first 80 columns were drawn"));
  }
  if (art.bytesCut) {
    notes.push_back("only its first " + std::to_string(MaxArtBytes >> 20) +
                    " MiB were read; the rest was left unread");
  }
  return notes;
}
