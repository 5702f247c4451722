/*
 * Decides whether a run reads a stream or a file by path, and refuses what it can't read with a
 * one-line reason. ChooseViewerInput fills in the input, opening a descriptor only for a FIFO
 * given by name; CloseViewerInput must follow once the run is over, and closes that descriptor
 * alone.
 */
#include "platform/host/programs/viewer_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/programs/printable_name.h"
#include "platform/host/run/host_system.h"
#include "platform/host/run/regular_file.h"
#include "platform/host/run/stream_input.h"

namespace {

constexpr char StandardInputName[] = "standard input";
constexpr char StandardInputArgument[] = "-";

// Regular files count too, since standard input redirected with < is one.
bool IsStream(const struct stat& st) { return S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode); }

bool StandardInputReadable(std::string& problem) {
  struct stat st;
  std::string reason;
  if (fstat(STDIN_FILENO, &st) != 0) {
    reason = "it is closed";
  } else if (isatty(STDIN_FILENO)) {
    problem =
        "standard input is a terminal; send a file into it (cat FILE | quarven -) or name "
        "the file";
    return false;
  } else if (!IsStream(st)) {
    reason = UnreadableReason(KindOfFile(st.st_mode), 0);
  } else {
    return true;
  }
  problem = std::string("cannot read standard input: ") + reason;
  return false;
}

}  // namespace

// The length is tested first, so a name over the limit is refused without looking at the disk.
bool FileReadable(const std::string& path, std::string& problem) {
  std::string reason;
  if (path.size() > MaxFileArgumentLength) {
    reason = "the name is longer than 255 bytes";
  } else if (CheckRegularFile(path.c_str(), reason)) {
    return true;
  }
  problem = "cannot read " + PrintableName(path) + ": " + reason;
  return false;
}

bool ChooseViewerInput(const ViewerProgram& program, const ViewerCommandLine& line,
                       ViewerInput& input, std::string& problem) {
  // Clears what an earlier choice left, so each path below sets only what differs from the
  // defaults.
  input = ViewerInput();
  if (line.file == StandardInputArgument) {
    if (!StandardInputReadable(problem)) return false;
    input.streamFd = STDIN_FILENO;
    input.named = true;
    input.shownName = StandardInputName;
    return true;
  }
  if (line.file.empty()) {
    // As less does: a pipe or a file given with < is what to show. The
    // window has no such use for its standard input.
    struct stat st;
    if (program.InTerminal() && !isatty(STDIN_FILENO) && fstat(STDIN_FILENO, &st) == 0 &&
        IsStream(st)) {
      input.streamFd = STDIN_FILENO;
      input.named = true;
      input.shownName = StandardInputName;
    } else {
      // The default file is not checked here, and named stays false.
      input.shownName = DefaultFile;
    }
    return true;
  }
  input.named = true;
  input.shownName = PrintableName(line.file);
  struct stat st;
  // A name too long, or one stat fails on, falls through to FileReadable, which gives the reason.
  if (line.file.size() <= MaxFileArgumentLength && stat(line.file.c_str(), &st) == 0 &&
      S_ISFIFO(st.st_mode)) {
    // A pipe by name (<(...), /dev/stdin) or a FIFO: a stream too.
    input.streamFd = OpenFifo(line.file.c_str());
    if (input.streamFd < 0) {
      problem = "cannot read " + input.shownName + ": " + std::strerror(errno);
      return false;
    }
    // Set only once the open has succeeded; standard input never gets it, so it stays open.
    input.ownsStream = true;
    return true;
  }
  return FileReadable(line.file, problem);
}

// Resetting both fields makes a second call do nothing.
void CloseViewerInput(ViewerInput& input) {
  if (input.ownsStream && input.streamFd >= 0) close(input.streamFd);
  input.streamFd = -1;
  input.ownsStream = false;
}
