#include "platform/host/programs/thumbnail.h"

#include "platform/console.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/picture/area_scale.h"
#include "platform/host/picture/png_image.h"
#include "platform/host/picture/raster.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/stop/stop_request.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

namespace {

// The monitor's picture is 4 wide to 3 high.
constexpr int AspectWidth = 4, AspectHeight = 3;

}  // namespace

ThumbnailSize FitThumbnail(int size) {
  int height = (size * AspectHeight + AspectWidth / 2) / AspectWidth;
  return {size, height > 0 ? height : 1};
}

namespace {

class ThumbnailWriter : public OutputWriter {
 public:
  explicit ThumbnailWriter(int size) : size_(size) {}

  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    // The first page is all that is drawn: the lines after it are not read.
    run.usableLines = PageHeight;
    // At the first key request the page stands complete: it is drawn, and
    // the run ends there without the closing fade.
    ScriptDisplay script;
    Raster raster;
    bool drawn = false;
    script.WatchKeyRequests([&](Machine& machine, KeyPath& keys) {
      raster.Draw(machine, SteadyPhase);
      drawn = true;
      keys.End(0);
    });
    int code = RunOnDisplay("quarven", {&script}, run, RunProgram);
    if (!drawn || StopRequested()) return code;
    ThumbnailSize fit = FitThumbnail(size_);
    std::vector<uint32_t> pixels =
        AreaScale(raster.pixels(), PictureWidth, PictureHeight, fit.width, fit.height);
    return WritePng(out, pixels.data(), fit.width, fit.height, error) ? 0 : -1;
  }

 private:
  int size_;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeThumbnailWriter(const ViewerCommandLine& line) {
  return std::make_unique<ThumbnailWriter>(line.thumbnailSize);
}
