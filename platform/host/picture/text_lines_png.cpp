#include "platform/host/picture/text_lines_png.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "platform/host/picture/cell_dots.h"

namespace {

constexpr int RowBytes = LinesPictureWidth / 8;
constexpr int GlyphBytes = LineDotRows;
// Repetitive rows compress well even at the fastest level, which keeps a
// picture of thousands of lines quick to write.
constexpr int CompressionLevel = 1;

png_color PngColour(uint32_t rgb) {
  return png_color{(png_byte)(rgb >> 16), (png_byte)(rgb >> 8), (png_byte)rgb};
}

}  // namespace

TextLinesPng::~TextLinesPng() { Abandon(); }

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

bool TextLinesPng::Fail(std::string& error) {
  error = message_;
  Abandon();
  return false;
}

void TextLinesPng::Abandon() {
  if (png_) png_destroy_write_struct(&png_, &info_);
  png_ = nullptr;
  info_ = nullptr;
  file_ = nullptr;
}

bool TextLinesPng::Begin(std::FILE* file, int lines, const uint8_t* font, uint32_t background,
                         uint32_t foreground, std::string& error) {
  const uint32_t colours[2] = {background, foreground};
  return Start(file, lines, font, 1, colours, 2, error);
}

bool TextLinesPng::BeginCells(std::FILE* file, int rows, const uint8_t* font,
                              const uint32_t colours[16], std::string& error) {
  return Start(file, rows, font, 4, colours, 16, error);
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
  if (!info_) {
    message_ = "out of memory";
    return Fail(error);
  }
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
  if (!png_ || linesLeft_ == 0 || row_.size() != (size_t)RowBytes * 4) {
    error = "more rows than the picture was begun for";
    return false;
  }
  if (count > LineCells) count = LineCells;
  const uint8_t backgroundBits = brightBackgrounds ? 0x0F : 0x07;
  for (int y = 0; y < LineDotRows; ++y) {
    uint8_t* out = row_.data();
    bool high = true;  // the next dot goes in the high nibble
    for (int cell = 0; cell < LineCells; ++cell) {
      uint16_t dots = 0;
      uint8_t fg = 0, bg = 0;
      if (cell < count) {
        uint8_t code = (uint8_t)cells[cell], attribute = (uint8_t)(cells[cell] >> 8);
        fg = attribute & 0x0F;
        bg = (uint8_t)((attribute >> 4) & backgroundBits);
        dots = CellLineDots(font_[code * GlyphBytes + y], IsLineGraphics(code));
      }
      for (int d = CellWidth - 1; d >= 0; --d) {
        uint8_t colour = (dots >> d) & 1 ? fg : bg;
        if (high) {
          *out = (uint8_t)(colour << 4);
        } else {
          *out++ |= colour;
        }
        high = !high;
      }
    }
    if (!WriteRow(error)) return false;
  }
  --linesLeft_;
  return true;
}

bool TextLinesPng::WriteRow(std::string& error) {
  if (setjmp(png_jmpbuf(png_))) return Fail(error);
  png_write_row(png_, row_.data());
  return true;
}

bool TextLinesPng::Finish(std::string& error) {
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
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fflush(file) != 0 || std::ferror(file)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}
