// Lines of text as one tall picture, drawn as the text mode draws a row of
// cells: each line a row of 80 cells of 9x16 dots (720 dots wide) in one
// background and one foreground colour, every byte its glyph. The PNG is
// written row by row in 1-bit indexed colour, so that only one row of dots
// is ever held, however many lines there are.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/picture/parallel_deflate.h"
#include "platform/host/picture/picture_size.h"

constexpr int LinesPictureWidth = PictureWidth;
constexpr int LineDotRows = CellHeight;  // dot rows of one line: the glyphs' height
constexpr int LineCells = ScreenColumns;

class TextLinesPng {
 public:
  TextLinesPng() = default;
  TextLinesPng(const TextLinesPng&) = delete;
  TextLinesPng& operator=(const TextLinesPng&) = delete;
  ~TextLinesPng();

  // Each returns false with the reason (a few words, without the path) in
  // error; what was written is then of no use, and the caller removes it.
  // Begins a picture of lines rows (at least 1) on file, which the caller
  // owns, drawn with font (256 glyphs of 16 row bytes, bit 7 leftmost);
  // colours are 0x00RRGGBB.
  bool Begin(std::FILE* file, int lines, const uint8_t* font, uint32_t background,
             uint32_t foreground, std::string& error);
  // The next line: up to 80 characters, the rest of the row background.
  bool AddLine(const uint8_t* chars, int length, std::string& error);

  // A picture of rows of cells in their own attributes (ANSI art): the 16
  // text colours (0x00RRGGBB) in 4-bit indexed colour, 80 cells a row,
  // compressed on several threads (parallel_deflate.h).
  bool BeginCells(std::FILE* file, int rows, const uint8_t* font, const uint32_t colours[16],
                  std::string& error);
  // The next row: up to 80 cells (character low, attribute high), the rest
  // black. brightBackgrounds: bit 7 lights the background (iCE colours);
  // else it blinks, shown in its visible phase.
  bool AddCells(const uint16_t* cells, int count, bool brightBackgrounds, std::string& error);
  // Writes the end of the picture once every line has come, and flushes it.
  bool Finish(std::string& error);

 private:
  static void OnError(png_structp png, png_const_charp message);
  static void OnWarning(png_structp, png_const_charp) {}
  static void OnWrite(png_structp png, png_bytep data, size_t length);
  static void OnFlush(png_structp png);
  bool Start(std::FILE* file, int lines, const uint8_t* font, int depth, const uint32_t* colours,
             int count, std::string& error);
  bool WriteRow(std::string& error);
  bool WriteChunk(const char* type, const uint8_t* data, size_t length);
  bool FinishCells(std::string& error);
  bool Fail(std::string& error);
  void Abandon();

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string message_;
  const uint8_t* font_ = nullptr;
  int linesLeft_ = 0;
  std::vector<uint8_t> row_;                  // one row of packed dots
  std::unique_ptr<ParallelDeflate> deflate_;  // for a picture of cells
};
