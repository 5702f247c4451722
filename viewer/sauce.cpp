/*
 * Finds a SAUCE record at the end of a file and checks it before handing out its fields.
 * ReadSauceAtEnd does the work on the file's tail; ReadSauce passes the whole file as that tail.
 * Each failed check returns early with problem set, so the text fields are copied only after the
 * last check.
 */
#include "viewer/sauce.h"

namespace {

constexpr uint16_t WidestCharacterFile = 510;  // as wide as BinaryText's FileType can say

bool Starts(const uint8_t* at, const char* text) {
  for (; *text; ++text, ++at) {
    if (*at != (uint8_t)*text) return false;
  }
  return true;
}

uint16_t Word(const uint8_t* at) { return (uint16_t)(at[0] | at[1] << 8); }
// Low byte first; each byte is widened before its shift, so a high byte of 80h or more cannot
// reach a sign bit.
uint32_t DoubleWord(const uint8_t* at) {
  return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

// A padded field without its padding at the end.
uint8_t Field(const uint8_t* at, uint8_t size, uint8_t* out) {
  // Trims from the end only, so inner spaces stay; a field of nothing but padding gives length 0.
  uint8_t length = size;
  while (length > 0 && (at[length - 1] == ' ' || at[length - 1] == 0)) --length;
  for (uint8_t i = 0; i < length; ++i) out[i] = at[i];
  return length;
}

}  // namespace

void ReadSauce(const uint8_t* file, uint32_t size, SauceRecord& record) {
  ReadSauceAtEnd(file, size, size, record);
}

void ReadSauceAtEnd(const uint8_t* end, uint32_t endSize, uint32_t size, SauceRecord& record) {
  record = SauceRecord{};
  record.textSize = size;
  // The file's byte at offset x is end[x - first].
  const uint32_t first = size - endSize;
  // Size is tested first because the unsigned subtraction would wrap for a shorter file. With size
  // 20000 and endSize 16453, first is 3547 and the record starts at end[16325].
  if (size < SauceRecordSize || !Starts(end + (size - SauceRecordSize - first), "SAUCE00")) return;
  const uint32_t recordAt = size - SauceRecordSize;
  const uint8_t* r = end + (recordAt - first);
  record.present = true;
  record.textSize = recordAt;

  const uint8_t comments = r[104];
  if (comments > 0) {
    const uint32_t block = SauceCommentIdSize + SauceCommentLineSize * comments;
    // The length test guards the subtraction after it. Two comment lines make a block of 133
    // bytes: with recordAt 1000 the text ends at 867 and the comments start at 872.
    if (block > recordAt || !Starts(end + (recordAt - block - first), "COMNT")) {
      record.problem = SauceProblem::CommentsPastFile;
      return;
    }
    record.textSize = recordAt - block;
    record.commentsAt = recordAt - block + SauceCommentIdSize;
    record.commentLines = comments;
  }
  // Compared after the comment block is taken off; a smaller size passes and textSize stays as
  // computed.
  const uint32_t fileSize = DoubleWord(r + 90);
  if (fileSize > record.textSize) {
    record.problem = SauceProblem::SizePastRecord;
    return;
  }
  const SauceDataType dataType = (SauceDataType)r[94];
  const uint8_t fileType = r[95];
  uint16_t width = 0;
  if (dataType == SauceDataType::BinaryText) {
    // FileType 80 gives 160 columns, and 255 gives the most, 510.
    width = (uint16_t)(fileType * 2);
    if (width == 0) {
      record.problem = SauceProblem::Width;
      return;
    }
  } else if (dataType == SauceDataType::Character && fileType <= SauceFileAnsiMation) {
    width = Word(r + 96);
    // Plain text may leave its width unsaid; a colour file may not.
    if ((width == 0 && fileType != SauceFileAscii) || width > WidestCharacterFile) {
      record.problem = SauceProblem::Width;
      return;
    }
  }
  record.titleLength = Field(r + 7, SauceTitleSize, record.title);
  record.authorLength = Field(r + 42, SauceNameSize, record.author);
  record.groupLength = Field(r + 62, SauceNameSize, record.group);
  record.dateLength = Field(r + 82, SauceDateSize, record.date);
  record.dataType = dataType;
  record.fileType = fileType;
  record.width = width;
  record.lines = dataType == SauceDataType::Character ? Word(r + 98) : 0;
  record.iceColours =
      (dataType == SauceDataType::Character || dataType == SauceDataType::BinaryText) &&
      (r[105] & 1);
}
