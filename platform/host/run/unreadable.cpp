// Why a file cannot be read, in words and as DOS's error code: the same on
// every host, the system's own errors through regular_file.h's hooks.
#include "platform/host/run/host_system.h"
#include "platform/host/run/regular_file.h"

namespace {

// DOS's "access denied", which it also gives for a folder.
constexpr uint16_t DosAccessDenied = 5;

}  // namespace

std::string UnreadableReason(Unreadable why, int error) {
  switch (why) {
    case Unreadable::None:
      return "a regular file";
    case Unreadable::Missing:
      return MissingReason(error);
    case Unreadable::NoPermission:
      return "permission denied";
    case Unreadable::Folder:
      return "a folder, not a file";
    case Unreadable::Fifo:
      return "a FIFO (named pipe), not a regular file";
    case Unreadable::Device:
      return "a device, not a regular file";
    case Unreadable::Socket:
      return "a socket, not a regular file";
    case Unreadable::Other:
      break;
  }
  return error != 0 ? SystemErrorText(error) : "not a regular file";
}

bool CheckRegularFile(const char* path, std::string& reason) {
  OpenedFile file = OpenRegularFile(path);
  if (file.why != Unreadable::None) {
    reason = UnreadableReason(file.why, file.error);
    return false;
  }
  CloseOpenFile(file.fd);
  return true;
}

uint16_t DosErrorFromUnreadable(Unreadable why, int error) {
  if (error != 0) return DosErrorFromSystem(error);
  return why == Unreadable::None ? 0 : DosAccessDenied;
}
