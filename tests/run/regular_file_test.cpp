/*
 * Checks that OpenRegularFile opens regular files only, directly or through a link, and returns at
 * once for everything else. Each case makes one kind of path in a scratch folder, opens it, and
 * then compares three views of the outcome: the Unreadable kind, the DOS error derived from it,
 * and the sentence that CheckRegularFile gives for the same path. A FIFO without a writer would
 * hang a plain blocking open, so a hang here is a failure too.
 */
#include "platform/host/run/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/test_machine.h"

namespace {

// A path of each kind in the scratch folder (the current directory).
void MakeFifo() { ASSERT_EQ(mkfifo("fifo", 0600), 0); }
void MakeFolder() { ASSERT_EQ(mkdir("folder", 0700), 0); }
// Binding a Unix socket to a path creates the file; the name is relative, so it lands in the
// current folder.
void MakeSocket() {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(bind(fd, (sockaddr*)&address, sizeof address), 0);
  close(fd);  // the socket file stays
}

struct Case {
  const char* what;
  const char* path;
  // Null where QUARVEN.NFO, written for every case, is enough.
  void (*make)();
  Unreadable why;
  const char* reason;
  // Depends on the system error as well as on the kind: both Missing rows share a kind, yet an
  // absent file gives 2 and a file used as a folder gives 3.
  uint16_t dosError;
};

TEST(RegularFile, OnlyARegularFileOpensAndNothingBlocks) {
  const Case cases[] = {
      {"a regular file", "QUARVEN.NFO", nullptr, Unreadable::None, "", 0},
      {"a link to a regular file", "link", [] { ASSERT_EQ(symlink("QUARVEN.NFO", "link"), 0); },
       Unreadable::None, "", 0},
      {"no such file", "absent", nullptr, Unreadable::Missing, "no such file", 2},
      {"a file taken for a folder", "QUARVEN.NFO/x", nullptr, Unreadable::Missing,
       "a part of its path is not a folder", 3},
      {"a folder", "folder", MakeFolder, Unreadable::Folder, "a folder, not a file", 5},
      {"a FIFO nobody writes", "fifo", MakeFifo, Unreadable::Fifo,
       "a FIFO (named pipe), not a regular file", 5},
      {"a link to an endless device", "zero", [] { ASSERT_EQ(symlink("/dev/zero", "zero"), 0); },
       Unreadable::Device, "a device, not a regular file", 5},
      {"a socket", "socket", MakeSocket, Unreadable::Socket, "a socket, not a regular file", 5},
      {"a loop of links", "loop", [] { ASSERT_EQ(symlink("loop", "loop"), 0); }, Unreadable::Other,
       "Too many levels of symbolic links", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.Write("QUARVEN.NFO", "TEXT\r\n");
    // A failed ASSERT inside make leaves only make, so the checks below still run and may fail as
    // a consequence.
    if (c.make) c.make();
    OpenedFile file = OpenRegularFile(c.path);
    EXPECT_EQ(file.why, c.why);
    EXPECT_EQ(DosErrorFromUnreadable(file.why, file.error), c.dosError);
    std::string reason;
    EXPECT_EQ(CheckRegularFile(c.path, reason), c.why == Unreadable::None);
    EXPECT_EQ(reason, c.reason);
    if (c.why == Unreadable::None) {
      ASSERT_GE(file.fd, 0);
      // Reads block as usual and the descriptor does not outlive an exec.
      EXPECT_EQ(fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
      EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
      char text[8];
      // "TEXT" with CR and LF is 6 bytes, so the 8-byte buffer is not filled.
      EXPECT_EQ(read(file.fd, text, sizeof text), 6);
      // On success the descriptor belongs to the caller, who must close it.
      close(file.fd);
    } else {
      EXPECT_EQ(file.fd, -1);
    }
  }
}

TEST(RegularFile, AFileNotToBeReadIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", "TEXT\r\n");
  // Mode 0 does not hinder the clean-up, since removing a file needs rights on its folder, not on
  // the file.
  ASSERT_EQ(chmod("QUARVEN.NFO", 0), 0);
  OpenedFile file = OpenRegularFile("QUARVEN.NFO");
  EXPECT_EQ(file.why, Unreadable::NoPermission);
  EXPECT_EQ(DosErrorFromUnreadable(file.why, file.error), 5);
  EXPECT_EQ(UnreadableReason(file.why, file.error), "permission denied");
}

}  // namespace
