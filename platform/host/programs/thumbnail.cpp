#include "platform/host/programs/thumbnail.h"

#include "platform/console.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/picture/area_scale.h"
#include "platform/host/picture/png_image.h"
#include "platform/host/picture/raster.h"
#include "platform/host/programs/picture_target.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/run/replacing_file.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"
#include "viewer/program_run.h"

namespace {

// The monitor's picture is 4 wide to 3 high.
constexpr int AspectWidth = 4, AspectHeight = 3;

}  // namespace

ThumbnailSize FitThumbnail(int size) {
  int height = (size * AspectHeight + AspectWidth / 2) / AspectWidth;
  return {size, height > 0 ? height : 1};
}

int WriteThumbnail(const std::string& out, int size, HostRun& run, std::string& error) {
  // Caught before the temporary file is made, so that a signal always
  // finds it to remove (the run, on the virtual clock, catches none).
  CatchStopSignals();
  error.clear();
  const bool toStandardOutput = out == StandardStreamName;
  ReplacingFile target;
  if (!toStandardOutput && !target.Open(out, error)) return -1;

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
  // A stop leaves no picture (the target's destructor removes the
  // temporary file).
  if (StopRequested()) return BreakExitCode;
  if (!drawn) return code;

  ThumbnailSize fit = FitThumbnail(size);
  std::vector<uint32_t> pixels =
      AreaScale(raster.pixels(), PictureWidth, PictureHeight, fit.width, fit.height);
  if (!WritePng(toStandardOutput ? stdout : target.file(), pixels.data(), fit.width, fit.height,
                error)) {
    return -1;
  }
  if (toStandardOutput ? std::fflush(stdout) != 0 : !target.Commit(error)) {
    if (error.empty()) error = "standard output could not be written";
    return -1;
  }
  return 0;
}
