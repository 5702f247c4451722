// PNG writing over zlib, making the choices libpng 1.6 makes for the same
// calls: the image data deflated in IDAT chunks of 8192 bytes, level as
// set (zlib's default otherwise), memory level 8, the default strategy for
// unfiltered rows, and for images of at most 16 KB the smallest window
// that holds them (libpng's "optimize CMF").
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

struct png_info_def {};

// The state one picture keeps between calls. The settings are only stored by the setters;
// png_write_info writes them out and StartDeflate derives the stream from them, so the size,
// colour type, bit depth and level must be settled before it and stay unchanged while rows are
// written.
struct png_struct_def {
  std::jmp_buf jump;
  png_voidp errorPointer = nullptr, io = nullptr;
  png_error_ptr onError = nullptr;
  png_rw_ptr write = nullptr;
  png_flush_ptr flush = nullptr;
  int level = Z_DEFAULT_COMPRESSION;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 8, colourType = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;
  z_stream stream = {};
  // True from a successful deflateInit2 to deflateEnd, so that png_destroy_write_struct frees
  // zlib's state after an error in between, and does so once.
  bool deflating = false;
  // out collects the compressed bytes of the next IDAT chunk, and the stream points into it, so it
  // must not be resized while deflating. row holds a filter byte and a copy of the caller's row.
  std::vector<png_byte> out, row;
};

namespace {

constexpr png_byte Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t IdatBytes = 8192;  // libpng's PNG_ZBUF_SIZE
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;
constexpr size_t SmallImageBytes = 16384;  // up to this, the window is made to fit
// Deflate cannot look back over a whole window, but only over the window less this many bytes, so
// the image and the slack must fit together.
constexpr unsigned WindowSlack = 262;      // zlib's MIN_LOOKAHEAD
constexpr int SmallestWindowBits = 9;      // zlib refuses 8 for deflate
constexpr png_byte NoFilter = 0;

// Big-endian, as PNG stores its numbers: 8192 becomes 00 00 20 00.
void Put32(png_byte* at, uint32_t value) {
  at[0] = (png_byte)(value >> 24);
  at[1] = (png_byte)(value >> 16);
  at[2] = (png_byte)(value >> 8);
  at[3] = (png_byte)value;
}

void WriteBytes(png_structp png, const png_byte* bytes, size_t count) {
  png->write(png, const_cast<png_bytep>(bytes), count);
}

// Writes the length, the type, the data and the checksum. The checksum covers the type and the
// data but not the length, hence the start at head + 4.
void WriteChunk(png_structp png, const char* type, const png_byte* data, size_t length) {
  png_byte head[8];
  Put32(head, (uint32_t)length);
  std::memcpy(head + 4, type, 4);
  WriteBytes(png, head, sizeof head);
  uLong crc = crc32(0, head + 4, 4);
  // An empty chunk such as IEND comes with a null pointer: zlib's crc32 would answer that with its
  // starting value and lose the type's checksum.
  if (length > 0) {
    WriteBytes(png, data, length);
    crc = crc32(crc, data, (uInt)length);
  }
  png_byte tail[4];
  Put32(tail, (uint32_t)crc);
  WriteBytes(png, tail, sizeof tail);
}

size_t RowBytes(png_structp png) {
  int channels = png->colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  // Rounded up to whole bytes: 10 palette pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and 10 RGB
  // pixels of 8 bits take 30.
  return ((size_t)png->width * channels * png->bitDepth + 7) / 8;
}

void StartDeflate(png_structp png) {
  // Each row counts one byte more than its pixels, for the filter byte that png_write_row puts
  // before it.
  size_t imageBytes = (size_t)png->height * (RowBytes(png) + 1);
  int windowBits = WindowBits;
  if (imageBytes <= SmallImageBytes) {
    unsigned half = 1u << (windowBits - 1);
    // Halves the window while the next smaller one still holds the image and the slack. A 10 by 10
    // RGB image is 10 * 31 = 310 bytes, 572 with the slack: windows down to 1024 bytes hold it and
    // 512 does not, so windowBits ends at 10.
    while (imageBytes + WindowSlack <= half) {
      half >>= 1;
      --windowBits;
    }
  }
  if (windowBits < SmallestWindowBits) windowBits = SmallestWindowBits;
  png->stream = z_stream{};
  if (deflateInit2(&png->stream, png->level, Z_DEFLATED, windowBits, MemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    png_error(png, "zlib cannot start");
  }
  png->deflating = true;
  png->out.assign(IdatBytes, 0);
  png->stream.next_out = png->out.data();
  png->stream.avail_out = (uInt)IdatBytes;
}

// Deflates the bytes, writing each IDAT chunk as its buffer fills; at the
// end (finish) the rest.
void Deflate(png_structp png, const png_byte* bytes, size_t count, bool finish) {
  png->stream.next_in = const_cast<Bytef*>(bytes);
  png->stream.avail_in = (uInt)count;
  // Without finish the loop ends when the input is used up, so the caller may reuse its buffer at
  // once; what zlib still holds comes out in later calls. With finish it ends at Z_STREAM_END.
  for (;;) {
    int result = deflate(&png->stream, finish ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR is let through: it only means that a call had nothing to do, as when the chunk
    // filled exactly as the input ran out.
    if (result == Z_STREAM_ERROR) png_error(png, "zlib failed");
    if (png->stream.avail_out == 0) {
      WriteChunk(png, "IDAT", png->out.data(), IdatBytes);
      png->stream.next_out = png->out.data();
      png->stream.avail_out = (uInt)IdatBytes;
      // A full buffer may hide more pending output, so deflate is asked again before the end is
      // tested.
      continue;
    }
    if (!finish && png->stream.avail_in == 0) return;
    if (finish && result == Z_STREAM_END) break;
  }
  // Zero when the stream ended exactly on a chunk's edge; no empty IDAT is written then.
  size_t left = IdatBytes - png->stream.avail_out;
  if (left > 0) WriteChunk(png, "IDAT", png->out.data(), left);
  deflateEnd(&png->stream);
  png->deflating = false;
}

void WriteToFile(png_structp png, png_bytep data, size_t length) {
  if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png->io)) != length) {
    png_error(png, "write error");
  }
}

// The error function of the simplified interface: errorPointer is the png_image. The text is cut
// to fit message, and the jump lands in WriteImage's setjmp.
void KeepMessage(png_structp png, png_const_charp message) {
  auto* image = static_cast<png_imagep>(png->errorPointer);
  std::snprintf(image->message, sizeof image->message, "%s", message);
  std::longjmp(png->jump, 1);
}

}  // namespace

png_structp png_create_write_struct(png_const_charp, png_voidp errorPointer, png_error_ptr onError,
                                    png_error_ptr) {
  png_structp png = new (std::nothrow) png_struct_def;
  if (!png) return nullptr;
  png->errorPointer = errorPointer;
  png->onError = onError;
  return png;
}

png_infop png_create_info_struct(png_structp) { return new (std::nothrow) png_info_def; }

void png_destroy_write_struct(png_structpp png, png_infopp info) {
  if (info && *info) {
    delete *info;
    *info = nullptr;
  }
  if (png && *png) {
    // Still set when an error jumped out between png_write_info and png_write_end.
    if ((*png)->deflating) deflateEnd(&(*png)->stream);
    delete *png;
    *png = nullptr;
  }
}

std::jmp_buf& png_jmpbuf_of(png_structp png) { return png->jump; }
png_voidp png_get_error_ptr(png_structp png) { return png->errorPointer; }
png_voidp png_get_io_ptr(png_structp png) { return png->io; }

void png_error(png_structp png, png_const_charp message) {
  if (png->onError) png->onError(png, message);
  std::longjmp(png->jump, 1);  // an error function must not return
}

void png_set_write_fn(png_structp png, png_voidp io, png_rw_ptr write, png_flush_ptr flush) {
  png->io = io;
  png->write = write;
  png->flush = flush;
}

void png_set_compression_level(png_structp png, int level) { png->level = level; }

void png_set_filter(png_structp png, int, int filters) {
  if (filters != PNG_FILTER_NONE) png_error(png, "only unfiltered rows are written");
}

void png_set_IHDR(png_structp png, png_infop, png_uint_32 width, png_uint_32 height, int bitDepth,
                  int colourType, int, int, int) {
  png->width = width;
  png->height = height;
  png->bitDepth = bitDepth;
  png->colourType = colourType;
}

void png_set_PLTE(png_structp png, png_infop, png_const_colorp palette, int count) {
  // Copied, so the caller's palette need not outlive the call.
  png->palette.assign(palette, palette + count);
}

void png_write_info(png_structp png, png_infop) {
  WriteBytes(png, Signature, sizeof Signature);
  png_byte header[13];
  Put32(header, png->width);
  Put32(header + 4, png->height);
  header[8] = (png_byte)png->bitDepth;
  header[9] = (png_byte)png->colourType;
  header[10] = PNG_COMPRESSION_TYPE_BASE;
  header[11] = PNG_FILTER_TYPE_BASE;
  header[12] = PNG_INTERLACE_NONE;
  WriteChunk(png, "IHDR", header, sizeof header);
  if (png->colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_byte> entries;
    for (const png_color& c : png->palette) entries.insert(entries.end(), {c.red, c.green, c.blue});
    WriteChunk(png, "PLTE", entries.data(), entries.size());
  }
  // Last, since IDAT must follow the header and the palette, and png_write_row needs the stream
  // running.
  StartDeflate(png);
}

void png_write_row(png_structp png, png_const_bytep row) {
  size_t bytes = RowBytes(png);
  png->row.resize(bytes + 1);
  png->row[0] = NoFilter;
  std::memcpy(png->row.data() + 1, row, bytes);
  Deflate(png, png->row.data(), png->row.size(), false);
}

void png_write_end(png_structp png, png_infop) {
  // No input is left to give; this drains what zlib held back and writes the last IDAT before
  // IEND.
  if (png->deflating) Deflate(png, nullptr, 0, true);
  WriteChunk(png, "IEND", nullptr, 0);
  if (png->flush) png->flush(png);
}

namespace {

// A whole simplified-interface picture through write: RGB rows, or indices
// into the colour map of colormap_entries RGB triples.
int WriteImage(png_imagep image, png_voidp io, png_rw_ptr write, const void* buffer, int rowStride,
               const void* colourMap) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, image, KeepMessage, nullptr);
  if (!png) {
    std::snprintf(image->message, sizeof image->message, "out of memory");
    return 0;
  }
  // Changed after setjmp and read after a possible longjmp, where a plain local would have an
  // indeterminate value.
  volatile bool written = false;
  if (setjmp(png->jump) == 0) {
    bool indexed = image->format == PNG_FORMAT_RGB_COLORMAP;
    // Checked inside the setjmp, because png_error reports through KeepMessage and its jump.
    if (!indexed && image->format != PNG_FORMAT_RGB) png_error(png, "format not written");
    png_set_write_fn(png, io, write, nullptr);
    png_set_IHDR(png, nullptr, image->width, image->height, 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (indexed) {
      png_set_PLTE(png, nullptr, static_cast<png_const_colorp>(colourMap),
                   (int)image->colormap_entries);
    }
    png_write_info(png, nullptr);
    const png_byte* rows = static_cast<const png_byte*>(buffer);
    for (png_uint_32 y = 0; y < image->height; ++y) {
      // The stride is in bytes and may exceed the pixels: 5 RGB pixels take 15 bytes, and with a
      // stride of 16 the last byte of each row is skipped.
      png_write_row(png, rows + (size_t)y * rowStride);
    }
    png_write_end(png, nullptr);
    written = true;
  }
  // Reached both after success and after an error's jump, so the struct is freed either way.
  png_destroy_write_struct(&png, nullptr);
  return written ? 1 : 0;
}

void WriteToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

int png_image_write_to_stdio(png_imagep image, std::FILE* file, int, const void* buffer,
                             int rowStride, const void* colourMap) {
  return WriteImage(image, file, WriteToFile, buffer, rowStride, colourMap);
}

int png_image_write_to_memory(png_imagep image, void* memory, png_alloc_size_t* size, int,
                              const void* buffer, int rowStride, const void* colourMap) {
  std::vector<png_byte> bytes;
  // The picture is built in a vector first, so memory is touched only once the whole size is known
  // to fit.
  if (!WriteImage(image, &bytes, WriteToVector, buffer, rowStride, colourMap)) return 0;
  if (memory) {
    if (bytes.size() > *size) {
      std::snprintf(image->message, sizeof image->message, "memory too small");
      return 0;
    }
    std::memcpy(memory, bytes.data(), bytes.size());
  }
  *size = bytes.size();
  return 1;
}

int png_image_write_to_file(png_imagep image, const char* path, int convertTo8Bit,
                            const void* buffer, int rowStride, const void* colourMap) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::snprintf(image->message, sizeof image->message, "%s", std::strerror(errno));
    return 0;
  }
  bool written =
      png_image_write_to_stdio(image, file, convertTo8Bit, buffer, rowStride, colourMap) != 0;
  // Buffered bytes may reach the file only here, so a failed close is a failed write. An earlier
  // failure keeps its own message.
  if (std::fclose(file) != 0 && written) {
    std::snprintf(image->message, sizeof image->message, "%s", std::strerror(errno));
    written = false;
  }
  // A partly written picture is not left behind; the file is closed first, as Windows does not
  // delete one held open this way.
  if (!written) std::remove(path);
  return written ? 1 : 0;
}

void png_image_free(png_imagep) {}
