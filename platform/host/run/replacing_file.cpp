#include "platform/host/run/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The temporary file is hidden beside the target, its name the target's
// with a suffix that mkstemp fills in.
constexpr char TemporaryMark[] = ".quarven-";
constexpr char TemporaryFill[] = "XXXXXX";
constexpr size_t LongestName = NAME_MAX;

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~mask;
}

// Renames from over to only where to does not exist; errno EEXIST where it does.
bool RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name too.
  if (link(from, to) != 0) return false;
  unlink(from);
  return true;
}

}  // namespace

bool ReplacingFile::Open(const std::string& target, std::string& error) {
  Abandon();
  target_ = target;
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // The picture replaces the file the link names, not the link.
    char* resolved = realpath(target.c_str(), nullptr);
    if (!resolved) {
      error = std::strerror(errno);
      return false;
    }
    target_ = resolved;
    free(resolved);
  }
  replacing_ = stat(target_.c_str(), &st) == 0;
  mode_t mode = replacing_ ? st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO) : NewFileMode();

  size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  size_t room = LongestName - (1 + sizeof TemporaryMark - 1 + sizeof TemporaryFill - 1);
  if (name.size() > room) name.resize(room);
  std::string pattern = folder + "." + name + TemporaryMark + TemporaryFill;
  int fd = mkostemp(&pattern[0], O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  temporary_ = pattern;
  if (fchmod(fd, mode) != 0 || !(file_ = fdopen(fd, "wb"))) {
    error = std::strerror(errno);
    close(fd);
    Abandon();
    return false;
  }
  return true;
}

bool ReplacingFile::Commit(std::string& error) {
  if (!file_) {
    error = "the file was not opened";
    return false;
  }
  std::FILE* file = file_;
  file_ = nullptr;
  bool written = std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
  int writeError = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (written) {
    written = replacing_ ? rename(temporary_.c_str(), target_.c_str()) == 0
                         : RenameNoReplace(temporary_.c_str(), target_.c_str());
    writeError = errno;
  }
  if (!written) {
    error = writeError == EEXIST ? "a file of that name appeared meanwhile and was kept"
                                 : std::strerror(writeError);
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void ReplacingFile::Abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
