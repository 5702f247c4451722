#include "platform/host/programs/thumbnail_bytes.h"

#include <cstring>

#include "platform/host/run/saved_text.h"
#include "viewer/pager.h"
#include "viewer/sauce.h"

namespace {

constexpr size_t FileSizeField = 90;  // within the record
constexpr size_t SauceIdBytes = 7;    // "SAUCE00"
constexpr size_t ChunkBytes = 64 * 1024;
constexpr char EndMark = 0x1A;

// How much of the start the first page depends on, by what the record says.
enum class Need {
  Rows,       // BinaryText: the first page's rows
  ToEndMark,  // ANSI art: all of it, up to the first Ctrl+Z
  Survey,     // text, or art found in it: up to the end of the encoding's look
};

}  // namespace

size_t SauceTailBytes() { return SauceMostBytes; }

bool ReadThumbnailBytes(const ThumbnailSource& source, size_t bound, ThumbnailBytes& result) {
  result = {};
  const uint64_t size = source.size;
  const size_t tailSize = size < SauceTailBytes() ? (size_t)size : SauceTailBytes();
  std::string tail;
  SauceRecord sauce = {};
  uint64_t textSize = size;
  size_t afterText = 0;  // the record and its comment block, where present
  bool used = false;
  if (tailSize >= SauceRecordSize) {
    if (!source.read(size - tailSize, tailSize, tail) || tail.size() != tailSize) return false;
    result.read += tailSize;
    // Past 4 GiB, the record is read as that of a file of 4 GiB, as the
    // viewer reads it.
    const uint32_t clipped = size > UINT32_MAX ? UINT32_MAX : (uint32_t)size;
    ReadSauceAtEnd((const uint8_t*)tail.data(), (uint32_t)tailSize, clipped, sauce);
    if (sauce.present) {
      afterText = (size_t)(clipped - sauce.textSize);
      textSize = size - afterText;
      used = sauce.problem == SauceProblem::None;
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
    head.append(tail, tail.size() - afterText, std::string::npos);
  } else if (used) {
    // The record and its comments after the text read, the file size it
    // gives within it.
    std::string record = tail.substr(tail.size() - afterText);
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
