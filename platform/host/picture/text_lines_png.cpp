/*
 * Writes a tall PNG to the caller's open file, one dot row at a time, along one of two paths.
 * Single-colour lines go through libpng at 1 bit a dot; cells in their own colours are packed at 4
 * bits a dot, deflated by ParallelDeflate and written as chunks here. Whichever of png_ and
 * deflate_ is set tells which picture is open, and linesLeft_ must reach zero before Finish. A
 * failure leaves its reason in message_, which Fail hands to the caller as it drops the picture.
 */
#include "platform/host/picture/text_lines_png.h"

#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <utility>

#include "platform/host/picture/cell_dots.h"

namespace {

// 720 dots at one bit each are 90 bytes; a depth of 4 takes four times that.
constexpr int RowBytes = LinesPictureWidth / 8;
constexpr int GlyphBytes = LineDotRows;
// Repetitive rows compress well even at the fastest level, which keeps a
// picture of thousands of lines quick to write.
constexpr int CompressionLevel = 1;

// Whether a finished picture's bytes reached the file; if not, error says why.
bool Flushed(std::FILE* file, std::string& error) {
  // Stdio may hold back the last bytes, so a full disk can show only at this flush.
  if (std::fflush(file) != 0 || std::ferror(file)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

png_color PngColour(uint32_t rgb) {
  return png_color{(png_byte)(rgb >> 16), (png_byte)(rgb >> 8), (png_byte)rgb};
}

}  // namespace

TextLinesPng::~TextLinesPng() { Abandon(); }

// libpng requires that an error handler does not return, hence the jump to the latest setjmp. The
// first message is kept, so that the system's reason set by OnWrite outlives the general "write
// error" that follows it.
void TextLinesPng::OnError(png_structp png, png_const_charp message) {
  auto* self = static_cast<TextLinesPng*>(png_get_error_ptr(png));
  if (self->message_.empty()) self->message_ = message;
  std::longjmp(png_jmpbuf(png), 1);
}

// Writes through stdio, keeping the system's reason when a write fails.
void TextLinesPng::OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* self = static_cast<TextLinesPng*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, self->file_) != length) {
    self->message_ = std::strerror(errno);
    png_error(png, "write error");
  }
}

void TextLinesPng::OnFlush(png_structp png) {
  auto* self = static_cast<TextLinesPng*>(png_get_io_ptr(png));
  std::fflush(self->file_);
}

// Returns false so that callers can return its result directly. Afterwards neither png_ nor
// deflate_ is set, so further lines are refused until a new picture is begun.
bool TextLinesPng::Fail(std::string& error) {
  error = message_;
  Abandon();
  return false;
}

// Can be called at any time, even twice, since everything is set to null. The compressor goes
// first, while the file its sink writes to is still set; the file itself stays open for its owner.
void TextLinesPng::Abandon() {
  deflate_.reset();
  if (png_) png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  file_ = nullptr;
}

bool TextLinesPng::Begin(std::FILE* file, int lines, const uint8_t* font, uint32_t background,
                         uint32_t foreground, std::string& error) {
  // Entry 0 is the background, so clear bits of a row show it.
  const uint32_t colours[2] = {background, foreground};
  return Start(file, lines, font, 1, colours, 2, error);
}

// A PNG chunk: big-endian length, type, data, then a CRC over type and data but not the length.
bool TextLinesPng::WriteChunk(const char* type, const uint8_t* data, size_t length) {
  const uint8_t size[4] = {(uint8_t)(length >> 24), (uint8_t)(length >> 16), (uint8_t)(length >> 8),
                           (uint8_t)length};
  uLong crc = crc32(0, (const Bytef*)type, 4);
  // Skipped for an empty chunk: given a null pointer, crc32 returns its starting value and the
  // type's checksum would be lost.
  if (length > 0) crc = crc32(crc, data, (uInt)length);
  const uint8_t check[4] = {(uint8_t)(crc >> 24), (uint8_t)(crc >> 16), (uint8_t)(crc >> 8),
                            (uint8_t)crc};
  bool written = std::fwrite(size, 1, 4, file_) == 4 && std::fwrite(type, 1, 4, file_) == 4 &&
                 (length == 0 || std::fwrite(data, 1, length, file_) == length) &&
                 std::fwrite(check, 1, 4, file_) == 4;
  if (!written && message_.empty()) message_ = std::strerror(errno);
  return written;
}

// Written here rather than through libpng, whose one stream cannot be
// compressed on several threads.
bool TextLinesPng::BeginCells(std::FILE* file, int rows, const uint8_t* font,
                              const uint32_t colours[16], std::string& error) {
  Abandon();
  file_ = file;
  font_ = font;
  linesLeft_ = rows;
  row_.assign((size_t)RowBytes * 4 + 1, 0);  // the filter byte (none), then the dots
  message_.clear();
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Each row of cells is 16 dot rows, so 25 rows make a picture 400 dots high.
  const uint32_t height = (uint32_t)rows * LineDotRows;
  const uint8_t header[13] = {0,
                              0,
                              (uint8_t)(LinesPictureWidth >> 8),
                              (uint8_t)LinesPictureWidth,
                              (uint8_t)(height >> 24),
                              (uint8_t)(height >> 16),
                              (uint8_t)(height >> 8),
                              (uint8_t)height,
                              4,
                              3,
                              0,
                              0,
                              0};  // 4 bits a dot, indexed colour, no interlace
  uint8_t palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    palette[3 * i] = (uint8_t)(colours[i] >> 16);
    palette[3 * i + 1] = (uint8_t)(colours[i] >> 8);
    palette[3 * i + 2] = (uint8_t)colours[i];
  }
  if (std::fwrite(Signature, 1, 8, file_) != 8 || !WriteChunk("IHDR", header, 13) ||
      !WriteChunk("PLTE", palette, sizeof palette)) {
    if (message_.empty()) message_ = std::strerror(errno);
    return Fail(error);
  }
  // Each piece of the stream becomes an IDAT chunk of its own; PNG readers join consecutive ones
  // into one zlib stream. The sink holds this, so the object must stay where it is while deflate_
  // lives. A failed write leaves its reason in message_.
  deflate_ = std::make_unique<ParallelDeflate>(
      CompressionLevel,
      [this](const uint8_t* bytes, size_t count) { return WriteChunk("IDAT", bytes, count); });
  return true;
}

bool TextLinesPng::FinishCells(std::string& error) {
  if (linesLeft_ != 0) {
    message_ = "fewer lines than the picture was begun for";
    return Fail(error);
  }
  // Finish sends the remaining IDAT chunks, so IEND, which must be the last chunk, can only follow
  // it.
  if (!deflate_->Finish() || !WriteChunk("IEND", nullptr, 0)) return Fail(error);
  deflate_.reset();
  return Flushed(std::exchange(file_, nullptr), error);
}

bool TextLinesPng::Start(std::FILE* file, int lines, const uint8_t* font, int depth,
                         const uint32_t* colours, int count, std::string& error) {
  Abandon();
  file_ = file;
  font_ = font;
  linesLeft_ = lines;
  row_.assign((size_t)(RowBytes * depth), 0);
  message_.clear();
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
  if (png_) info_ = png_create_info_struct(png_);
  // One test covers both failures: without png_, info_ is still null from Abandon.
  if (!info_) {
    message_ = "out of memory";
    return Fail(error);
  }
  // Errors in the libpng calls below land here. The jump target is good only while this function
  // runs, so WriteRow and Finish set their own.
  if (setjmp(png_jmpbuf(png_))) return Fail(error);
  png_set_write_fn(png_, this, OnWrite, OnFlush);
  png_set_compression_level(png_, CompressionLevel);
  png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png_, info_, LinesPictureWidth, (png_uint_32)lines * LineDotRows, depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_color palette[16];
  for (int i = 0; i < count; ++i) palette[i] = PngColour(colours[i]);
  png_set_PLTE(png_, info_, palette, count);
  png_write_info(png_, info_);
  return true;
}

bool TextLinesPng::AddLine(const uint8_t* chars, int length, std::string& error) {
  if (!png_ || linesLeft_ == 0) {
    error = "more lines than the picture was begun for";
    return false;
  }
  if (length > LineCells) length = LineCells;
  // Cells are 9 dots wide and bytes 8, so leftover dots carry over from cell to cell: the first
  // cell stores one byte and leaves 1 dot, the eighth leaves none. The 80 cells thus fill exactly
  // 90 bytes with nothing left to flush. At most 16 dots wait at once, so the bits shifted out at
  // the top were stored long before.
  for (int y = 0; y < LineDotRows; ++y) {
    uint8_t* out = row_.data();
    uint32_t bits = 0;  // dots not yet stored, in the low `pending` bits
    int pending = 0;
    for (int cell = 0; cell < LineCells; ++cell) {
      uint16_t dots = 0;
      if (cell < length) {
        uint8_t code = chars[cell];
        dots = CellLineDots(font_[code * GlyphBytes + y], IsLineGraphics(code));
      }
      bits = bits << CellWidth | dots;
      pending += CellWidth;
      while (pending >= 8) {
        pending -= 8;
        *out++ = (uint8_t)(bits >> pending);
      }
    }
    if (!WriteRow(error)) return false;
  }
  --linesLeft_;
  return true;
}

bool TextLinesPng::AddCells(const uint16_t* cells, int count, bool brightBackgrounds,
                            std::string& error) {
  if (!deflate_ || linesLeft_ == 0) {
    error = "more rows than the picture was begun for";
    return false;
  }
  if (count > LineCells) count = LineCells;
  // Attribute 9Fh gives background 9 with bright backgrounds and 1 without.
  const uint8_t backgroundBits = brightBackgrounds ? 0x0F : 0x07;
  // Each cell's colours and glyph once; then each dot row is drawn a byte a
  // dot, 8 at a time, and packed two dots a byte.
  uint8_t fg[LineCells] = {}, bg[LineCells] = {}, code[LineCells] = {};
  for (int cell = 0; cell < count; ++cell) {
    code[cell] = (uint8_t)cells[cell];
    uint8_t attribute = (uint8_t)(cells[cell] >> 8);
    fg[cell] = attribute & 0x0F;
    bg[cell] = (uint8_t)((attribute >> 4) & backgroundBits);
  }
  uint8_t dots[LinesPictureWidth + 8];
  for (int y = 0; y < LineDotRows; ++y) {
    uint8_t* at = dots;
    for (int cell = 0; cell < LineCells; ++cell, at += CellWidth) {
      uint8_t glyphRow = cell < count ? font_[code[cell] * GlyphBytes + y] : 0;
      CellLineColours(at, glyphRow, IsLineGraphics(code[cell]), fg[cell], bg[cell]);
    }
    // Eight dots (a byte each, 0-15) to four bytes of two dots each.
    uint8_t* out = row_.data() + 1;
    for (int x = 0; x < LinesPictureWidth; x += 8, out += 4) {
      uint64_t eight;
      std::memcpy(&eight, dots + x, 8);
      // Each pair of dots becomes one byte with the left dot in the high nibble, as PNG orders
      // them; the next two steps close the gaps between those bytes. Dots 1 to 8 give
      // 0078005600340012h, then 0000785600003412h, then 78563412h, stored as 12 34 56 78. This
      // counts on the first dot loading into the lowest byte, as on a little-endian machine.
      uint64_t pairs = (eight & 0x000F000F000F000Full) << 4 | (eight >> 8 & 0x000F000F000F000Full);
      pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFull;
      pairs = (pairs | pairs >> 16) & 0xFFFFFFFFull;
      const uint32_t four = (uint32_t)pairs;
      std::memcpy(out, &four, 4);
    }
    // The row goes in with its leading filter byte, which stays 0 because the packing starts at
    // the second byte.
    if (!deflate_->Add(row_.data(), row_.size())) return Fail(error);
  }
  --linesLeft_;
  return true;
}

// The setjmp has a frame of its own here, away from AddLine's loop variables, whose values would
// be indeterminate after a jump back into that function.
bool TextLinesPng::WriteRow(std::string& error) {
  if (setjmp(png_jmpbuf(png_))) return Fail(error);
  png_write_row(png_, row_.data());
  return true;
}

bool TextLinesPng::Finish(std::string& error) {
  if (deflate_) return FinishCells(error);
  if (!png_) {
    error = "the picture was not begun";
    return false;
  }
  if (linesLeft_ != 0) {
    message_ = "fewer lines than the picture was begun for";
    return Fail(error);
  }
  if (setjmp(png_jmpbuf(png_))) return Fail(error);
  png_write_end(png_, nullptr);
  png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  // file_ is cleared before the flush, so the object has let go of the file whether or not
  // flushing succeeds.
  return Flushed(std::exchange(file_, nullptr), error);
}
