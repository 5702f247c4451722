#include "platform/host/programs/thumbnail_picture.h"

#include "platform/console.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/picture/area_scale.h"
#include "platform/host/picture/raster.h"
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

int DrawThumbnail(HostRun& run, int size, std::vector<uint32_t>& pixels, ThumbnailSize& fit) {
  pixels.clear();
  // The first page is all that is drawn: the lines after it are not read,
  // nor the rest of its last line past what the loader keeps.
  run.usableLines = PageHeight;
  run.showsUsableLinesAlone = true;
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
  fit = FitThumbnail(size);
  pixels = AreaScale(raster.pixels(), PictureWidth, PictureHeight, fit.width, fit.height);
  return code;
}
