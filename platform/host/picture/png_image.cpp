#include "platform/host/picture/png_image.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> RgbBytes(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgb((size_t)width * height * 3);
  for (size_t i = 0; i < (size_t)width * height; ++i) {
    rgb[3 * i] = (uint8_t)(pixels[i] >> 16);
    rgb[3 * i + 1] = (uint8_t)(pixels[i] >> 8);
    rgb[3 * i + 2] = (uint8_t)pixels[i];
  }
  return rgb;
}

png_image Described(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)width;
  image.height = (png_uint_32)height;
  image.format = format;
  return image;
}

// The image written to the end of out, the colour map as given.
bool AppendPng(png_image& image, const void* buffer, int rowStride, const void* colourMap,
               std::string& out) {
  png_alloc_size_t size = 0;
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
  out.resize(at + size);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error) {
  std::vector<uint8_t> rgb = RgbBytes(pixels, width, height);
  png_image image = Described(width, height, PNG_FORMAT_RGB);
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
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
  std::vector<uint8_t> rgb = RgbBytes(pixels, width, height);
  png_image image = Described(width, height, PNG_FORMAT_RGB);
  return AppendPng(image, rgb.data(), width * 3, nullptr, out);
}
