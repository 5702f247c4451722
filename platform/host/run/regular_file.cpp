#include "platform/host/run/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/run/host_system.h"

namespace {

OpenedFile Failed(int error) {
  OpenedFile file;
  file.error = error;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      file.why = Unreadable::Missing;
      break;
    case EACCES:
    case EPERM:
      file.why = Unreadable::NoPermission;
      break;
    case EISDIR:
      file.why = Unreadable::Folder;
      break;
    default:
      file.why = Unreadable::Other;
      break;
  }
  return file;
}

OpenedFile NotRegular(mode_t mode) {
  OpenedFile file;
  file.why = KindOfFile(mode);
  return file;
}

}  // namespace

Unreadable KindOfFile(unsigned mode) {
  if (S_ISREG(mode)) return Unreadable::None;
  if (S_ISDIR(mode)) return Unreadable::Folder;
  if (S_ISFIFO(mode)) return Unreadable::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Unreadable::Device;
  if (S_ISSOCK(mode)) return Unreadable::Socket;
  return Unreadable::Other;
}

OpenedFile OpenRegularFile(const char* path) {
  // The type is looked at before the open, so that no device is opened at
  // all, and again on the open file, in case the path changed in between.
  struct stat st;
  if (stat(path, &st) != 0) return Failed(errno);
  if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode);
  // Non-blocking, so that a FIFO put there in between cannot hold the open.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    OpenedFile file = S_ISREG(st.st_mode) ? Failed(errno) : NotRegular(st.st_mode);
    close(fd);
    return file;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  OpenedFile file;
  file.fd = fd;
  return file;
}

std::string MissingReason(int error) {
  return error == ENOTDIR ? "a part of its path is not a folder" : "no such file";
}

std::string SystemErrorText(int error) { return std::strerror(error); }

uint16_t DosErrorFromSystem(int error) { return DosErrorFromErrno(error); }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
