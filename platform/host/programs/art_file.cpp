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

// The text before its first end mark.
size_t TextEnd(const uint8_t* text, size_t size) {
  const void* mark = std::memchr(text, EndMark, size);
  return mark ? (size_t)((const uint8_t*)mark - text) : size;
}

// Reads the open file's bytes into art.bytes, up to MaxArtBytes; false at
// an error, which the loader then meets itself. A stop ends the run here,
// with nothing held in this frame.
bool ReadOpenWhole(int fd, ArtFile& art) {
  std::string& bytes = art.bytes;
  bytes.clear();
  for (;;) {
    if (bytes.size() >= MaxArtBytes) {
      uint8_t probe;
      uint16_t got = 0;
      art.bytesCut = ReadOpenFile(fd, &probe, 1, &got) == 0 && got > 0;
      return true;
    }
    // Zeros the file system holds as none, to the end, cannot make art: a
    // sparse file is not read through.
    if (AtHoleToEnd(fd)) return true;
    size_t before = bytes.size();
    size_t room = MaxArtBytes - before < ReadChunk ? MaxArtBytes - before : ReadChunk;
    bytes.resize(before + room);
    uint16_t got = 0;
    if (ReadOpenFile(fd, (uint8_t*)&bytes[before], (uint16_t)room, &got) != 0) return false;
    bytes.resize(before + got);
    if (got == 0) return true;
  }
}

// The run's look at the file it has opened.
void LookAtOpenedFile(HostRun& run, const char* name) {
  if (run.reading == FileReading::Dos) return;
  ArtFile& art = *static_cast<ArtFile*>(run.onFileOpenedData);
  if (run.memoryOpen) {
    DrawArt(run.memoryFile, name, art);
    art.bytesCut = run.memoryCut;
  } else {
    const bool read = ReadOpenWhole(run.fd, art);
    if (read) DrawArt(art.bytes, name, art);
    if (!art.shown()) {
      // The loader reads the file from its start, as if nothing had been
      // read; where it cannot go back, it reads the bytes read here.
      if (RewindOpenFile(run.fd) == 0 || !read) {
        std::string().swap(art.bytes);
        return;
      }
    }
    CloseOpenFile(run.fd);
    run.fd = -1;
    run.memoryFile.swap(art.bytes);
    std::string().swap(art.bytes);
    run.fromMemory = true;
    run.memoryOpen = true;
    run.memoryAt = 0;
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

bool SauceUsed(const ArtFile& art) {
  return art.sauce.present && art.sauce.problem == SauceProblem::None;
}

}  // namespace

void DrawArt(const std::string& bytes, const std::string& name, ArtFile& art) {
  const uint8_t* data = (const uint8_t*)bytes.data();
  const uint32_t size = bytes.size() > UINT32_MAX ? UINT32_MAX : (uint32_t)bytes.size();
  ReadSauce(data, size, art.sauce);
  const bool used = SauceUsed(art);
  uint32_t textSize = art.sauce.textSize;
  SavedTextSurvey survey;
  if (used && art.sauce.dataType == SauceDataType::BinaryText) {
    art.kind = ArtFile::Kind::BinaryText;
  } else if (used && art.sauce.dataType == SauceDataType::Character &&
             (art.sauce.fileType == SauceFileAnsi || art.sauce.fileType == SauceFileAnsiMation)) {
    art.kind = ArtFile::Kind::Ansi;
  } else if (!used && EndsInBin(name)) {
    art.kind = ArtFile::Kind::BinaryText;
  } else {
    SavedTextSurveyor surveyor;
    surveyor.Take(data, textSize);
    survey = surveyor.Result();
    if (!survey.controlSequence) {
      art.kind = ArtFile::Kind::None;
      return;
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
    DrawBinaryText(art.canvas, data, textSize, art.width, art.columnsCut);
  } else {
    art.columnsCut = art.width > CanvasColumns;
    std::string decoded;
    if (survey.encoding != SavedEncoding::CodePage437) {
      SavedTextReport report;
      decoded = ReadAsSaved(bytes.substr(0, textSize), FileReading::AsSaved, report);
      data = (const uint8_t*)decoded.data();
      textSize = (uint32_t)decoded.size();
    }
    const size_t end = TextEnd(data, textSize);
    art.canvas.lineFeedReturns = std::memchr(data, '\n', end) && !std::memchr(data, '\r', end);
    DrawAnsi(art.canvas, data, textSize);
  }
  art.rowsCut = art.canvas.cut;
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
