// A file written beside its target and renamed over it only once complete,
// so that the target is either left as it was or replaced whole: never cut
// short by an error, a full disk or a signal.
#pragma once
#include <cstdio>
#include <string>

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file of a write that was not committed.
  ~ReplacingFile() { Abandon(); }

  // Makes the temporary file in target's folder (following a symbolic link
  // to the file it names). A new file gets the mode the umask leaves; a
  // replaced one keeps its own. False with the reason in error.
  bool Open(const std::string& target, std::string& error);
  std::FILE* file() const { return file_; }
  // Flushes the temporary file to the disk and renames it over the target.
  // A target that did not exist at Open and has appeared since is kept, and
  // the write fails.
  bool Commit(std::string& error);
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  std::string target_, temporary_;
  bool replacing_ = false;  // the target existed at Open
  std::FILE* file_ = nullptr;
};
