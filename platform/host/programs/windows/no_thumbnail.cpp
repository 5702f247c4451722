// --thumbnail on Windows: Explorer asks no program for thumbnails (it loads
// thumbnail handlers), so none is made; the option is refused with why.
#include "platform/host/programs/thumbnail.h"

int WriteThumbnail(const std::string&, int, HostRun&, std::string& error) {
  error = "thumbnails are made for the file managers of Linux desktops, not on Windows";
  return -1;
}
