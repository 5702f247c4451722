#include "platform/host/picture/png_image.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace {

// The simplified API's picture of the pixels, and the bytes it takes.
struct RgbImage {
  png_image image;
  std::vector<uint8_t> rgb;

  RgbImage(const uint32_t* pixels, int width, int height) : rgb((size_t)width * height * 3) {
    for (size_t i = 0; i < (size_t)width * height; ++i) {
      rgb[3 * i] = (uint8_t)(pixels[i] >> 16);
      rgb[3 * i + 1] = (uint8_t)(pixels[i] >> 8);
      rgb[3 * i + 2] = (uint8_t)pixels[i];
    }
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGB;
  }
  ~RgbImage() { png_image_free(&image); }
  int rowBytes() const { return (int)image.width * 3; }
};

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error) {
  RgbImage picture(pixels, width, height);
  if (!png_image_write_to_file(&picture.image, path.c_str(), 0, picture.rgb.data(),
                               picture.rowBytes(), nullptr)) {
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
