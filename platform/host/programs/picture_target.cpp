#include "platform/host/programs/picture_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/programs/printable_name.h"
#include "platform/host/run/regular_file.h"

namespace {

// The first bytes of every PNG file.
constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether the file at path begins as a PNG does; false with the reason in
// problem when it cannot be read.
bool BeginsAsPng(const std::string& path, std::string& problem) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::string("it cannot be read to see whether it is a PNG picture: ") +
              std::strerror(errno);
    return false;
  }
  unsigned char head[sizeof PngSignature];
  ssize_t got = read(fd, head, sizeof head);
  close(fd);
  if (got == (ssize_t)sizeof head && std::memcmp(head, PngSignature, sizeof head) == 0) {
    return true;
  }
  problem = "it is not a PNG picture; name a new file for the picture, or remove it first";
  return false;
}

}  // namespace

bool CheckPictureTarget(const std::string& out, std::string& problem) {
  std::string why;
  if (out == StandardStreamName) {
    if (!isatty(STDOUT_FILENO)) return true;
    problem =
        "will not write a picture to the terminal; send standard output to a file or a "
        "pipe (quarven --png - FILE > picture.png)";
    return false;
  }
  struct stat st;
  if (lstat(out.c_str(), &st) != 0) return true;  // a new file, or a write that says why
  if (stat(out.c_str(), &st) != 0) {
    why = "it is a symbolic link to nothing; name the picture's file itself";
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is " + UnreadableReason(KindOfFile(st.st_mode), 0);
  } else if (BeginsAsPng(out, why)) {
    return true;
  }
  problem = "will not replace " + PrintableName(out) + ": " + why;
  return false;
}
