// --thumbnail on Windows: Explorer asks no program for thumbnails (it loads
// thumbnail handlers: quarven-thumbnails.dll), so none is made; the option
// is refused with why.
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/thumbnail.h"

namespace {

class NoThumbnail : public OutputWriter {
 public:
  int Write(HostRun&, std::FILE*, std::string& error) override {
    error = "thumbnails are made for the file managers of Linux desktops, not on Windows";
    return -1;
  }
};

}  // namespace

std::unique_ptr<OutputWriter> MakeThumbnailWriter(const ViewerCommandLine&) {
  return std::make_unique<NoThumbnail>();
}
