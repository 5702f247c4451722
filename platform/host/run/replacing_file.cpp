#include "platform/host/run/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// A named temporary file (where there is no O_TMPFILE) is hidden beside
// the target: its name the target's with this mark and a random tail.
constexpr char TemporaryMark[] = ".quarven-";
constexpr int TemporaryTail = 6;
constexpr int NameAttempts = 100;
constexpr char ProcFdFolder[] = "/proc/self/fd/";

// The permission bits a replacement keeps (not set-id bits: the new file is
// the writer's).
constexpr mode_t KeptMode = S_IRWXU | S_IRWXG | S_IRWXO;

// What a handler may undo while a write is in progress.
volatile int signalFolder = -1;
char signalName[NAME_MAX + 1];
volatile sig_atomic_t signalNamed = 0;
volatile int signalInPlace = -1;

// fd moved above standard error: with a standard stream closed, an open
// takes its number, and the program's report would go into the file.
int High(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int saved = errno;
  close(fd);
  errno = saved;
  return moved;
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Path split at its last slash; an empty folder is the current one.
void Split(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// Whether a link in the folder described by folder may be followed by us:
// anywhere but in a sticky, world-writable folder, only the caller's own
// links and the folder owner's.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Reads the link that fd holds (opened O_PATH | O_NOFOLLOW).
bool ReadHeldLink(int fd, std::string& to) {
  char buffer[PATH_MAX];
  ssize_t n = readlinkat(fd, "", buffer, sizeof buffer);
  if (n < 0 || (size_t)n >= sizeof buffer) return false;
  to.assign(buffer, (size_t)n);
  return true;
}

// Copies every extended attribute (ACLs are among them) that the system
// lets us set; what it refuses is let go.
void CopyAttributes(int from, int to) {
  ssize_t size = flistxattr(from, nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names((size_t)size);
  size = flistxattr(from, names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < (size_t)size; at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    ssize_t length = fgetxattr(from, name, nullptr, 0);
    if (length < 0) continue;
    value.resize((size_t)length + 1);
    length = fgetxattr(from, name, value.data(), value.size());
    if (length >= 0) (void)fsetxattr(to, name, value.data(), (size_t)length, 0);
  }
}

void RandomTail(char* tail) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  static uint64_t state = 0;
  state ^= (uint64_t)now.tv_nsec * 6364136223846793005u + (uint64_t)getpid() + 1442695040888963407u;
  for (int i = 0; i < TemporaryTail; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    tail[i] = letters[(state >> 33) % (sizeof letters - 1)];
  }
}

}  // namespace

struct ReplacingFile::Held {
  int folder = -1;   // the target's folder, after the one link
  std::string name;  // the target's name in it
  bool existed = false;
  struct stat checked = {};  // the file that was there
  int fd = -1;               // the file written: temporary, or the target in place
  bool unnamed = false;      // an O_TMPFILE file, linked in at the commit
  bool inPlace = false;
  std::string temporary;  // a named temporary file's name in folder

  ~Held() {
    if (fd >= 0) close(fd);
    if (folder >= 0) close(folder);
  }
};

namespace {

// Makes a temporary file in folder: unnamed where the file system has
// O_TMPFILE, else hidden beside name. Its name (if any) is stored for a
// handler before anything is written to it.
int MakeTemporary(int folder, const std::string& name, mode_t mode, bool& unnamed,
                  std::string& temporary) {
  int fd = High(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (fd >= 0) {
    unnamed = true;
    return fd;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL) return -1;
  size_t room = NAME_MAX - (1 + sizeof TemporaryMark - 1 + TemporaryTail);
  std::string base = "." + name.substr(0, room) + TemporaryMark;
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    char tail[TemporaryTail];
    RandomTail(tail);
    temporary = base + std::string(tail, TemporaryTail);
    fd = High(openat(folder, temporary.c_str(),
                     O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return -1;
}

void RecordForSignal(int folder, const std::string& name) {
  signalNamed = 0;
  std::memcpy(signalName, name.c_str(), name.size() + 1);
  signalFolder = folder;
  signalNamed = 1;
}

void ForgetForSignal() {
  signalNamed = 0;
  signalInPlace = -1;
}

// Gives the unnamed file fd the name to in folder; EEXIST where it is taken.
bool LinkUnnamed(int fd, int folder, const char* to) {
  std::string path = ProcFdFolder + std::to_string(fd);
  if (linkat(AT_FDCWD, path.c_str(), folder, to, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // No /proc: a descriptor's own link (needs CAP_DAC_READ_SEARCH).
  return linkat(fd, "", folder, to, AT_EMPTY_PATH) == 0;
}

// Renames from over to only where to does not exist; errno EEXIST where it does.
bool RenameNoReplace(int folder, const char* from, const char* to) {
  if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name too.
  if (linkat(folder, from, folder, to, 0) != 0) return false;
  unlinkat(folder, from, 0);
  return true;
}

}  // namespace

ReplacingFile::Opened ReplacingFile::Open(const std::string& target, TargetRule rule,
                                          std::string& error) {
  Abandon();
  Held* held = new Held;
  held_ = held;
  auto fail = [&](int system) {
    error = std::strerror(system);
    Abandon();
    return Opened::Failed;
  };
  auto refuse = [&](const std::string& why) {
    error = why;
    Abandon();
    return Opened::Refused;
  };
  if (target.empty() || target.back() == '/') return refuse("it names a folder");

  std::string folderPath;
  Split(target, folderPath, held->name);
  held->folder = High(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (held->folder < 0) return fail(errno);

  struct stat st;
  bool found = fstatat(held->folder, held->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!found && errno != ENOENT) return fail(errno);
  if (found && S_ISLNK(st.st_mode)) {
    // The picture replaces the file the link names, not the link: read once
    // through a descriptor of the link itself, then held.
    int link = openat(held->folder, held->name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat linkSt, folderSt;
    std::string to;
    if (link < 0 || fstat(link, &linkSt) != 0 || !S_ISLNK(linkSt.st_mode) ||
        fstat(held->folder, &folderSt) != 0) {
      int system = errno;
      if (link >= 0) close(link);
      return fail(system);
    }
    if (!MayFollow(folderSt, linkSt)) {
      close(link);
      return refuse("it is another user's symbolic link in a shared folder; name the file itself");
    }
    bool read = ReadHeldLink(link, to);
    int system = errno;
    close(link);
    if (!read) return fail(system);
    if (to.empty() || to.back() == '/') return refuse("it is a symbolic link to a folder");
    std::string linkFolder;
    Split(to, linkFolder, held->name);
    int resolved = High(openat(held->folder, linkFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    found = resolved >= 0 && fstatat(resolved, held->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    system = errno;
    if (resolved >= 0) {
      close(held->folder);
      held->folder = resolved;
    }
    if (!found) {
      if (system == ENOENT) {
        return refuse("it is a symbolic link to nothing; name the file itself");
      }
      return fail(system);
    }
    if (S_ISLNK(st.st_mode)) {
      return refuse("it is a symbolic link to another link; name the file itself");
    }
  }
  held->existed = found;

  TargetUse use = TargetUse::Replace;
  if (held->existed) {
    held->checked = st;
    ExistingTarget existing;
    existing.mode = st.st_mode;
    existing.size = (uint64_t)st.st_size;
    existing.callerOwns = st.st_uid == geteuid();
    // Only a regular file is opened: opening a device or a FIFO could block
    // or act.
    int reading = -1;
    if (S_ISREG(st.st_mode)) {
      reading = openat(held->folder, held->name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      struct stat opened;
      if (reading < 0) {
        existing.headError = errno;
      } else if (fstat(reading, &opened) != 0 || !SameInode(opened, st)) {
        close(reading);
        return refuse("it changed while it was looked at");
      } else {
        ssize_t got = pread(reading, existing.head, sizeof existing.head, 0);
        if (got < 0) existing.headError = errno;
        existing.headLength = got > 0 ? (size_t)got : 0;
      }
    }
    std::string why;
    use = rule(existing, why);
    if (use == TargetUse::Refuse) {
      if (reading >= 0) close(reading);
      return refuse(why);
    }
    // As a plain write would: the caller must be able to open it for writing.
    int writing = High(openat(held->folder, held->name.c_str(),
                              O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (writing < 0) {
      int system = errno;
      if (reading >= 0) close(reading);
      return refuse(std::string("you may not write it (") + std::strerror(system) +
                    "); name another file");
    }
    struct stat opened;
    if (fstat(writing, &opened) != 0 || !SameInode(opened, st) ||
        (use == TargetUse::WriteInPlace && opened.st_size != 0)) {
      close(writing);
      if (reading >= 0) close(reading);
      return refuse("it changed while it was looked at");
    }
    if (use == TargetUse::WriteInPlace) {
      if (reading >= 0) close(reading);
      held->fd = writing;
      held->inPlace = true;
      signalInPlace = writing;
    } else {
      close(writing);
      held->fd = MakeTemporary(held->folder, held->name, KeptMode & st.st_mode, held->unnamed,
                               held->temporary);
      if (held->fd < 0) {
        int system = errno;
        if (reading >= 0) close(reading);
        return fail(system);
      }
      if (!held->temporary.empty()) RecordForSignal(held->folder, held->temporary);
      // The owner first: a change of owner may clear mode bits.
      (void)!fchown(held->fd, st.st_uid, st.st_gid);
      (void)!fchmod(held->fd, KeptMode & st.st_mode);
      if (reading >= 0) CopyAttributes(reading, held->fd);
    }
    if (reading >= 0) close(reading);
  } else {
    // A new file gets the mode the umask leaves.
    held->fd = MakeTemporary(held->folder, held->name,
                             S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH,
                             held->unnamed, held->temporary);
    if (held->fd < 0) return fail(errno);
    if (!held->temporary.empty()) RecordForSignal(held->folder, held->temporary);
  }
  file_ = fdopen(held->fd, "wb");
  if (!file_) return fail(errno);
  held->fd = -1;  // the stream owns it now
  return Opened::Yes;
}

bool ReplacingFile::Commit(std::string& error) {
  Held* held = held_;
  if (!file_ || !held) {
    error = "the file was not opened";
    return false;
  }
  int fd = fileno(file_);
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  if (written && held->inPlace) {
    off_t end = lseek(fd, 0, SEEK_CUR);
    written = end >= 0 && ftruncate(fd, end) == 0;
  }
  // On the disk before it replaces a file, so that a crash leaves the old
  // one or the whole new one. A new name (or an empty file written in
  // place) has nothing to lose, and skips the wait.
  if (held->existed && !held->inPlace) written = written && fsync(fd) == 0;
  int writeError = errno;
  if (written && !held->inPlace) {
    // Only where the name still holds the file that was checked (or still
    // none): another file put there meanwhile is kept.
    struct stat now;
    bool there = fstatat(held->folder, held->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (there != held->existed || (there && !SameInode(now, held->checked))) {
      written = false;
      writeError = EEXIST;
    }
  }
  if (written && !held->inPlace) {
    const char* to = held->name.c_str();
    if (held->unnamed) {
      if (!held->existed) {
        written = LinkUnnamed(fd, held->folder, to);
      } else {
        // Linked in under a hidden name, then renamed over the target.
        std::string hidden;
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
          char tail[TemporaryTail];
          RandomTail(tail);
          size_t room = NAME_MAX - (1 + sizeof TemporaryMark - 1 + TemporaryTail);
          hidden =
              "." + held->name.substr(0, room) + TemporaryMark + std::string(tail, TemporaryTail);
          RecordForSignal(held->folder, hidden);
          written = LinkUnnamed(fd, held->folder, hidden.c_str());
          if (written || errno != EEXIST) break;
        }
        if (written) held->temporary = hidden;
      }
    }
    if (written && !held->temporary.empty()) {
      written = held->existed
                    ? renameat(held->folder, held->temporary.c_str(), held->folder, to) == 0
                    : RenameNoReplace(held->folder, held->temporary.c_str(), to);
    }
    writeError = errno;
  }
  if (written) {
    ForgetForSignal();
    held->temporary.clear();
    held->inPlace = false;
  }
  if (std::fclose(file_) != 0 && written) {
    written = false;
    writeError = errno;
  }
  file_ = nullptr;
  if (!written) {
    error = writeError == EEXIST ? "a file of that name appeared or changed meanwhile and was kept"
                                 : std::strerror(writeError);
  }
  Abandon();
  return written;
}

void ReplacingFile::Abandon() {
  Held* held = held_;
  if (held && held->inPlace) {
    int fd = file_ ? fileno(file_) : held->fd;
    if (fd >= 0) (void)!ftruncate(fd, 0);
  }
  ForgetForSignal();
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (held && !held->temporary.empty()) unlinkat(held->folder, held->temporary.c_str(), 0);
  delete held;
  held_ = nullptr;
}

void ReplacingFile::AbandonInSignal() {
  int saved = errno;
  if (signalInPlace >= 0) (void)!ftruncate(signalInPlace, 0);
  if (signalNamed && signalFolder >= 0) unlinkat(signalFolder, signalName, 0);
  errno = saved;
}
