#include "platform/host/programs/thumbnail_bytes.h"

#include <cstring>

#include "platform/host/run/saved_text.h"
#include "viewer/pager.h"
#include "viewer/sauce.h"

namespace {

constexpr size_t CommentIdBytes = 5;  // "COMNT"
constexpr size_t MostCommentLines = 255;
constexpr size_t FileSizeField = 90;  // within the record
constexpr size_t SauceIdBytes = 7;    // "SAUCE00"
constexpr size_t ChunkBytes = 64 * 1024;
constexpr char EndMark = 0x1A;

uint32_t DoubleWord(const char* at) {
  const uint8_t* b = (const uint8_t*)at;
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// How much of the start the first page depends on, by what the record says.
enum class Need {
  Rows,       // BinaryText: the first page's rows
  ToEndMark,  // ANSI art: all of it, up to the first Ctrl+Z
  Survey,     // text, or art found in it: up to the end of the encoding's look
};

}  // namespace

size_t SauceTailBytes() {
  return SauceRecordSize + CommentIdBytes + MostCommentLines * SauceCommentLineSize;
}

bool ReadThumbnailBytes(const ThumbnailSource& source, size_t bound, ThumbnailBytes& result) {
  result = {};
  const uint64_t size = source.size;
  const size_t tailSize = size < SauceTailBytes() ? (size_t)size : SauceTailBytes();
  std::string tail;
  SauceRecord sauce = {};
  uint64_t textSize = size;
  bool used = false;
  if (tailSize >= SauceRecordSize) {
    if (!source.read(size - tailSize, tailSize, tail) || tail.size() != tailSize) return false;
    result.read += tailSize;
    // The record as it is read at the end of the whole file. Where the tail
    // is shorter than the file, the longest comment block fits before the
    // record in both, so that only the file size the record gives needs
    // measuring against the whole text.
    const size_t recordAt = tailSize - SauceRecordSize;
    std::string probe = tail;
    std::memset(&probe[recordAt + FileSizeField], 0, 4);
    ReadSauce((const uint8_t*)probe.data(), (uint32_t)tailSize, sauce);
    if (sauce.present) {
      textSize = sauce.textSize + (size - tailSize);
      used = sauce.problem == SauceProblem::None &&
             DoubleWord(&tail[recordAt + FileSizeField]) <= textSize;
    }
  }

  uint64_t need = textSize;
  Need kind = Need::Survey;
  if (used && sauce.dataType == SauceDataType::BinaryText) {
    kind = Need::Rows;
    const uint64_t rows = (uint64_t)PageHeight * sauce.width * 2;
    if (rows < need) need = rows;
  } else if (used && sauce.dataType == SauceDataType::Character &&
             (sauce.fileType == SauceFileAnsi || sauce.fileType == SauceFileAnsiMation)) {
    kind = Need::ToEndMark;
  }

  std::string& head = result.bytes;
  SavedTextSurveyor surveyor;
  bool enough = false;
  while (head.size() < need && !enough) {
    if (head.size() >= bound) {
      result.cut = true;
      break;
    }
    size_t want = ChunkBytes;
    if (need - head.size() < want) want = (size_t)(need - head.size());
    if (bound - head.size() < want) want = bound - head.size();
    std::string chunk;
    if (!source.read(head.size(), want, chunk) || chunk.size() != want) return false;
    result.read += want;
    head += chunk;
    if (kind == Need::Survey) {
      surveyor.Take((const uint8_t*)chunk.data(), chunk.size());
      if (surveyor.Done()) {
        // Text: the encoding is chosen and the first page lies before.
        if (!surveyor.Result().controlSequence) enough = true;
        kind = Need::ToEndMark;
      }
    }
    if (kind == Need::ToEndMark && std::memchr(chunk.data(), EndMark, chunk.size())) enough = true;
  }

  if (head.size() >= textSize) {
    // The text whole: the record and its comments follow as they are.
    head.append(tail, tail.size() - (size_t)(size - textSize), std::string::npos);
  } else if (used) {
    // The record and its comments after the text read, the file size it
    // gives within it.
    std::string record = tail.substr(tail.size() - (size_t)(size - textSize));
    std::memset(&record[record.size() - SauceRecordSize + FileSizeField], 0, 4);
    head += record;
  } else if (head.size() >= SauceRecordSize &&
             head.compare(head.size() - SauceRecordSize, SauceIdBytes, "SAUCE00") == 0) {
    // The file goes on: what was read must not end as a record does.
    std::string more;
    if (!source.read(head.size(), 1, more) || more.size() != 1) return false;
    result.read += 1;
    head += more;
  }
  return true;
}
