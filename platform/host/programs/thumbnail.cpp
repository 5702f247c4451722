#include "platform/host/programs/thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/frontends/script/script_display.h"
#include "platform/host/picture/area_scale.h"
#include "platform/host/picture/png_image.h"
#include "platform/host/picture/raster.h"
#include "platform/host/programs/run_on_display.h"
#include "viewer/program_run.h"

namespace {

// The monitor's picture is 4 wide to 3 high.
constexpr int AspectWidth = 4, AspectHeight = 3;

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether path may be replaced: it does not exist, or it is a PNG picture.
bool MayReplace(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  unsigned char head[sizeof PngSignature] = {};
  bool png = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
             read(fd, head, sizeof head) == (ssize_t)sizeof head &&
             std::memcmp(head, PngSignature, sizeof head) == 0;
  close(fd);
  if (!png) error = "it exists and is no PNG picture; name another file";
  return png;
}

// Writes the picture to a new file beside path, then renames it over path:
// no one ever sees half a picture, and a file that is no PNG stays as it is.
bool WritePngReplacing(const std::string& path, const uint32_t* pixels, int width, int height,
                       std::string& error) {
  if (!MayReplace(path, error)) return false;
  size_t slash = path.rfind('/');
  std::string temporary =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".quarven-XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  bool written = file && WritePng(file, pixels, width, height, error);
  if (!file) error = std::strerror(errno);
  if (file ? std::fclose(file) != 0 : close(fd) != 0) {
    if (written) error = std::strerror(errno);
    written = false;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  return written;
}

}  // namespace

ThumbnailSize FitThumbnail(int size) {
  int height = (size * AspectHeight + AspectWidth / 2) / AspectWidth;
  return {size, height > 0 ? height : 1};
}

int WriteThumbnail(const std::string& path, int size, HostRun& run, std::string& error) {
  // At the first key request the page stands complete: it is drawn, and
  // the run ends there without the closing fade.
  ScriptDisplay script;
  Raster raster;
  bool drawn = false;
  script.WatchKeyRequests([&](Machine& machine, KeyPath& keys) {
    raster.Draw(machine, SteadyPhase);
    drawn = true;
    keys.EndRun(0);
  });
  error.clear();
  int code = RunOnDisplay("quarven", {&script}, run, RunProgram);
  if (!drawn) return code;
  ThumbnailSize fit = FitThumbnail(size);
  std::vector<uint32_t> pixels =
      AreaScale(raster.pixels(), PictureWidth, PictureHeight, fit.width, fit.height);
  if (!WritePngReplacing(path, pixels.data(), fit.width, fit.height, error)) return -1;
  return 0;
}
