/*
 * Converts 0x00RRGGBB pixels to packed bytes and hands them to libpng's simplified API, which
 * writes them to a path, an open stdio stream or the end of a string. RgbImage holds both the
 * converted bytes and the png_image for one call, so its destructor frees what libpng still holds
 * on each way out. The indexed route converts no pixels: the indices go to libpng as they are, and
 * just the palette is unpacked.
 */
#include "platform/host/picture/png_image.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

// The simplified API's description of a picture of width x height in format.
png_image Described(int width, int height, png_uint_32 format) {
  png_image image;
  // libpng needs the opaque pointer null and the remaining fields zero before it first sees the
  // structure.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)width;
  image.height = (png_uint_32)height;
  image.format = format;
  return image;
}

// The simplified API's picture of the pixels, and the bytes it takes.
struct RgbImage {
  png_image image;
  std::vector<uint8_t> rgb;

  RgbImage(const uint32_t* pixels, int width, int height) : rgb((size_t)width * height * 3) {
    for (size_t i = 0; i < (size_t)width * height; ++i) {
      // 0x00FF8040 becomes the bytes FF 80 40, the order PNG_FORMAT_RGB asks for.
      rgb[3 * i] = (uint8_t)(pixels[i] >> 16);
      rgb[3 * i + 1] = (uint8_t)(pixels[i] >> 8);
      rgb[3 * i + 2] = (uint8_t)pixels[i];
    }
    image = Described(width, height, PNG_FORMAT_RGB);
  }
  ~RgbImage() { png_image_free(&image); }
  int rowBytes() const { return (int)image.width * 3; }
};

// The image written to the end of out, the colour map as given.
bool AppendPng(png_image& image, const void* buffer, int rowStride, const void* colourMap,
               std::string& out) {
  png_alloc_size_t size = 0;
  // A first pass that only measures. This is a libpng macro that takes image and size by name and
  // sets size, hence no & on either.
  if (!png_image_write_get_memory_size(image, size, 0, buffer, rowStride, colourMap)) {
    png_image_free(&image);
    return false;
  }
  size_t at = out.size();
  out.resize(at + size);
  if (!png_image_write_to_memory(&image, &out[at], &size, 0, buffer, rowStride, colourMap)) {
    png_image_free(&image);
    out.resize(at);
    return false;
  }
  // size now holds the bytes really written, so a surplus from the measurement is cut off.
  out.resize(at + size);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error) {
  RgbImage picture(pixels, width, height);
  if (!png_image_write_to_file(&picture.image, path.c_str(), 0, picture.rgb.data(),
                               picture.rowBytes(), nullptr)) {
    // The message lives inside the image, so it is copied out before picture goes.
    error = "cannot write " + path + ": " + picture.image.message;
    return false;
  }
  return true;
}

bool WritePng(std::FILE* file, const uint32_t* pixels, int width, int height, std::string& error) {
  RgbImage picture(pixels, width, height);
  if (!png_image_write_to_stdio(&picture.image, file, 0, picture.rgb.data(), picture.rowBytes(),
                                nullptr)) {
    error = picture.image.message;
    return false;
  }
  return true;
}

bool AppendIndexedPng(const uint8_t* indices, int width, int height, const uint32_t* palette,
                      int entries, std::string& out) {
  uint8_t colourMap[256 * 3];
  for (int i = 0; i < entries; ++i) {
    colourMap[3 * i] = (uint8_t)(palette[i] >> 16);
    colourMap[3 * i + 1] = (uint8_t)(palette[i] >> 8);
    colourMap[3 * i + 2] = (uint8_t)palette[i];
  }
  png_image image = Described(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = (png_uint_32)entries;
  return AppendPng(image, indices, width, colourMap, out);
}

bool AppendRgbPng(const uint32_t* pixels, int width, int height, std::string& out) {
  RgbImage picture(pixels, width, height);
  return AppendPng(picture.image, picture.rgb.data(), picture.rowBytes(), nullptr, out);
}
