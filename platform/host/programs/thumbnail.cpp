/*
 * Draws the run's thumbnail into memory first and then writes it as a PNG, so output starts only
 * once there is a picture.
 */
#include "platform/host/programs/thumbnail.h"

#include "platform/host/picture/png_image.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/thumbnail_picture.h"

namespace {

class ThumbnailWriter : public OutputWriter {
 public:
  explicit ThumbnailWriter(int size) : size_(size) {}

  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    std::vector<uint32_t> pixels;
    ThumbnailSize fit = {};
    int code = DrawThumbnail(run, size_, pixels, fit);
    // No pixels means nothing to write: the run's code goes back and out stays untouched. With a
    // picture, that code gives way to 0 or -1.
    if (pixels.empty()) return code;
    return WritePng(out, pixels.data(), fit.width, fit.height, error) ? 0 : -1;
  }

 private:
  int size_;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeThumbnailWriter(const ViewerCommandLine& line) {
  return std::make_unique<ThumbnailWriter>(line.thumbnailSize);
}
