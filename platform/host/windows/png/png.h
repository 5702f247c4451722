// The part of libpng's writing interface the picture code uses, over zlib:
// 8-bit RGB and palette images, unfiltered, not interlaced. Errors go to
// the error function and then, as in libpng, longjmp to png_jmpbuf.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#define PNG_LIBPNG_VER_STRING "1.6.39"

typedef uint8_t png_byte;
typedef uint32_t png_uint_32;
typedef png_byte* png_bytep;
typedef const png_byte* png_const_bytep;
typedef const char* png_const_charp;
typedef void* png_voidp;

// Three bytes with no padding, so a packed colour map of RGB triples can be read as an array of
// these.
struct png_color {
  png_byte red, green, blue;
};
typedef const png_color* png_const_colorp;

struct png_struct_def;
struct png_info_def;
typedef png_struct_def* png_structp;
typedef png_info_def* png_infop;
typedef png_structp* png_structpp;
typedef png_infop* png_infopp;

// An error function is expected not to return; if it does, png_error jumps to png_jmpbuf itself.
typedef void (*png_error_ptr)(png_structp, png_const_charp);
// There is no result to report a short write with: the function takes all the bytes or calls
// png_error.
typedef void (*png_rw_ptr)(png_structp, png_bytep, size_t);
typedef void (*png_flush_ptr)(png_structp);

constexpr int PNG_COLOR_TYPE_RGB = 2;
constexpr int PNG_COLOR_TYPE_PALETTE = 3;
constexpr int PNG_INTERLACE_NONE = 0;
constexpr int PNG_COMPRESSION_TYPE_BASE = 0;
constexpr int PNG_FILTER_TYPE_BASE = 0;
// A bit in png_set_filter's mask, not the filter byte that starts a stored row, which is 0.
constexpr int PNG_FILTER_NONE = 0x08;

// Returns nullptr when memory runs out. The caller then fills png_jmpbuf with setjmp before any
// call that can fail, sets the write function and IHDR (and PLTE for a palette image), and calls
// png_write_info, png_write_row for each row from the top, and png_write_end.
png_structp png_create_write_struct(png_const_charp version, png_voidp errorPointer,
                                    png_error_ptr onError, png_error_ptr onWarning);
png_infop png_create_info_struct(png_structp png);
// Sets the caller's pointers to nullptr; either argument may be nullptr.
void png_destroy_write_struct(png_structpp png, png_infopp info);
std::jmp_buf& png_jmpbuf_of(png_structp png);
#define png_jmpbuf(png) png_jmpbuf_of(png)
png_voidp png_get_error_ptr(png_structp png);
png_voidp png_get_io_ptr(png_structp png);
[[noreturn]] void png_error(png_structp png, png_const_charp message);

void png_set_write_fn(png_structp png, png_voidp io, png_rw_ptr write, png_flush_ptr flush);
// Takes effect only before png_write_info, which starts the deflate stream with it.
void png_set_compression_level(png_structp png, int level);
// Only PNG_FILTER_NONE is written.
void png_set_filter(png_structp png, int method, int filters);
void png_set_IHDR(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                  int bitDepth, int colourType, int interlace, int compression, int filter);
void png_set_PLTE(png_structp png, png_infop info, png_const_colorp palette, int count);
void png_write_info(png_structp png, png_infop info);
void png_write_row(png_structp png, png_const_bytep row);
void png_write_end(png_structp png, png_infop info);

// The simplified interface, for whole 8-bit RGB pictures and 8-bit indexed
// ones with an RGB colour map.
#define PNG_IMAGE_VERSION 1
#define PNG_FORMAT_RGB 2
#define PNG_FORMAT_RGB_COLORMAP 10
typedef size_t png_alloc_size_t;

// The caller sets width, height and format, and colormap_entries for an indexed picture; message
// is filled on failure.
struct png_image {
  void* opaque;
  png_uint_32 version, width, height, format, flags, colormap_entries, warning_or_error;
  char message[64];
};
typedef png_image* png_imagep;

// Returns 1 on success and 0 on failure, and leaves the file open.
int png_image_write_to_stdio(png_imagep image, std::FILE* file, int convertTo8Bit,
                             const void* buffer, int rowStride, const void* colourMap);
int png_image_write_to_file(png_imagep image, const char* path, int convertTo8Bit,
                            const void* buffer, int rowStride, const void* colourMap);
// memory nullptr: only the size the picture takes, in *size.
int png_image_write_to_memory(png_imagep image, void* memory, png_alloc_size_t* size,
                              int convertTo8Bit, const void* buffer, int rowStride,
                              const void* colourMap);
// Takes the image and the size themselves, not pointers. The picture is compressed in full to
// learn its size.
#define png_image_write_get_memory_size(image, size, convertTo8Bit, buffer, rowStride, colourMap) \
  png_image_write_to_memory(&(image), nullptr, &(size), convertTo8Bit, buffer, rowStride, colourMap)
void png_image_free(png_imagep image);
