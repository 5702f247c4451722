// The SAUCE record that ends most text-art files: 128 bytes starting
// "SAUCE00", with an optional comment block ("COMNT", 64 bytes a line)
// directly before it. Neither is part of the picture. A record whose
// fields contradict the file is not used, and says why.
#pragma once
#include <stdint.h>

constexpr uint32_t SauceRecordSize = 128;
constexpr uint32_t SauceCommentLineSize = 64;
constexpr uint8_t SauceTitleSize = 35, SauceNameSize = 20, SauceDateSize = 8;
constexpr uint8_t SauceCommentIdSize = 5;  // "COMNT"
// The most of a file's end that the record and its comment block take.
constexpr uint32_t SauceMostBytes =
    SauceRecordSize + SauceCommentIdSize + SauceCommentLineSize * 255;

enum class SauceDataType : uint8_t { None = 0, Character = 1, BinaryText = 5 };
constexpr uint8_t SauceFileAscii = 0, SauceFileAnsi = 1, SauceFileAnsiMation = 2;

enum class SauceProblem : uint8_t {
  None,
  SizePastRecord,    // the file size it gives is more than the data before it
  Width,             // a width of 0 or past what a character file can be
  CommentsPastFile,  // the comment block it counts is not in the file
};

struct SauceRecord {
  bool present;          // a record ends the file (used or not)
  SauceProblem problem;  // present but not used: why
  // Where the picture's bytes end: before the comment block and the record.
  uint32_t textSize;

  // The fields, valid when present and problem is None. Texts are CP437,
  // their padding (spaces, NULs) removed.
  uint8_t title[SauceTitleSize], titleLength;
  uint8_t author[SauceNameSize], authorLength;
  uint8_t group[SauceNameSize], groupLength;
  uint8_t date[SauceDateSize], dateLength;  // CCYYMMDD as written
  SauceDataType dataType;
  uint8_t fileType;
  uint16_t width;   // characters a row: TInfo1, or FileType x 2 for BinaryText; 0 when not given
  uint16_t lines;   // TInfo2 of a character file
  bool iceColours;  // TFlags bit 0: the blink bit means a bright background
  uint8_t commentLines;
  uint32_t commentsAt;  // offset of the first comment line's 64 bytes
};

// Reads the record at the end of the size bytes of file.
void ReadSauce(const uint8_t* file, uint32_t size, SauceRecord& record);
// The same from the file's last endSize bytes alone, at end: at least
// SauceMostBytes of them, or the whole file where it is shorter.
void ReadSauceAtEnd(const uint8_t* end, uint32_t endSize, uint32_t size, SauceRecord& record);
