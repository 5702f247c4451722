// A file written beside its target and put in its place only once complete,
// so that the target is either left as it was or replaced whole: never cut
// short by an error, a full disk or a signal.
//
// The target is resolved once and held: its folder is opened, a symbolic
// link there is read once (and, in a sticky world-writable folder, followed
// only where its owner is the caller or the folder's owner, as the kernel's
// protected-symlinks rule has it), and the file found is looked at through
// a descriptor. The temporary file is made in the held folder (unnamed where
// the file system allows), and put in place only while the target's name
// still holds the very file that was checked. A target the caller could not
// open for writing is refused. The replacement keeps the replaced file's
// owner (where allowed), mode, ACLs and extended attributes; hard links to
// the old file keep the old file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// What the target's name holds when Open looks, after the one link.
struct ExistingTarget {
  unsigned mode = 0;  // the file type and permission bits (stat's st_mode)
  uint64_t size = 0;
  bool callerOwns = false;
  // The first bytes, read through the open file; headError is the errno
  // where they could not be read (0 otherwise). Enough for a signature and
  // for a text's first lines, which tell an NFO file of CR LF lines from a
  // text of LF lines.
  unsigned char head[4096] = {};
  size_t headLength = 0;
  int headError = 0;
};

enum class TargetUse {
  Refuse,        // someone's file: leave it, with the reason
  Replace,       // a file of the kind written: put the new one in its place
  WriteInPlace,  // an empty file the caller made for us: write through it
};
// The caller's rule for what an existing target may be; sets why on Refuse.
using TargetRule = TargetUse (*)(const ExistingTarget& target, std::string& why);

class ReplacingFile {
 public:
  enum class Opened {
    Yes,
    Refused,  // the target is not ours to replace (error says why)
    Failed,   // the file cannot be written (error is the system's reason)
  };

  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file of a write that was not committed.
  ~ReplacingFile() { Abandon(); }

  // Resolves target, asks rule about a file already there, and makes the
  // temporary file (or takes the empty file to write in place).
  Opened Open(const std::string& target, TargetRule rule, std::string& error);
  std::FILE* file() const { return file_; }
  // Puts the file in the target's place, flushed to the disk first where
  // it replaces one. A
  // target that has changed since Open (or appeared, where there was none)
  // is kept, and the write fails.
  bool Commit(std::string& error);
  // Closes and removes the temporary file (an empty file written in place
  // is emptied again); the target stays as it was.
  void Abandon();

  // Async-signal-safe: removes the temporary file of the write in progress,
  // if it has a name, and empties a file written in place. For a handler
  // that ends the process.
  static void AbandonInSignal();

 private:
  struct Held;
  Held* held_ = nullptr;
  std::FILE* file_ = nullptr;
};
