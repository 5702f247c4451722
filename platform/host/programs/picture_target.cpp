/*
 * Decides where a picture may go, from an existing target's kind, owner and first bytes, or from
 * whether standard output is a terminal. An accepted target leaves why or problem as it was.
 */
#include "platform/host/programs/picture_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/run/regular_file.h"

namespace {

// The first bytes of every PNG file.
constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
static_assert(sizeof PngSignature <= sizeof ExistingTarget::head, "the head holds a signature");

}  // namespace

TargetUse PictureTargetRule(const ExistingTarget& target, std::string& why) {
  if (!S_ISREG(target.mode)) {
    why = "it is " + UnreadableReason(KindOfFile(target.mode), 0);
    return TargetUse::Refuse;
  }
  // Tested before the head: an empty file has no signature, so only this line lets one through,
  // and one the caller does not own ends in a refusal.
  if (target.size == 0 && target.callerOwns) return TargetUse::WriteInPlace;
  if (target.headError != 0) {
    why = std::string("it cannot be read to see whether it is a PNG picture: ") +
          std::strerror(target.headError);
    return TargetUse::Refuse;
  }
  // The length goes first, so a 5-byte file is refused without comparing bytes that were never
  // read.
  if (target.headLength >= sizeof PngSignature &&
      std::memcmp(target.head, PngSignature, sizeof PngSignature) == 0) {
    return TargetUse::Replace;
  }
  why = "it is not a PNG picture; name a new file for the picture, or remove it first";
  return TargetUse::Refuse;
}

bool StandardOutputTakesPicture(std::string& problem) {
  if (!isatty(STDOUT_FILENO)) return true;
  problem =
      "will not write a picture to the terminal; send standard output to a file or a "
      "pipe (quarven --png - FILE > picture.png)";
  return false;
}
