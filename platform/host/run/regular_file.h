// Opening the viewer's input as a file that ends: only a regular file is
// read. A FIFO, a device or a socket could block the open or never end, so
// each counts as a file that cannot be opened, as a folder does.
#pragma once
#include <cstdint>
#include <string>

enum class Unreadable {
  None,          // a regular file, open for reading
  Missing,       // no such file, or a part of the path is missing or no folder
  NoPermission,  // reading it or searching a folder on the way is refused
  Folder,
  Fifo,
  Device,  // a character or block device
  Socket,
  Other,  // any other reason the system gives (see error)
};

struct OpenedFile {
  int fd = -1;  // open read only, blocking reads, close-on-exec, when why is None
  Unreadable why = Unreadable::None;
  int error = 0;  // the errno behind why, 0 where the type of the file is the reason
};

// Opens path for reading if it is a regular file, never waiting for a
// writer or a device; the caller closes fd.
OpenedFile OpenRegularFile(const char* path);

// Whether path can be read as a file; if not, reason says why in a few
// words ("no such file", "a FIFO, not a regular file", ...).
bool CheckRegularFile(const char* path, std::string& reason);

// What the file type of a stat's mode makes of it: None for a regular file.
Unreadable KindOfFile(unsigned mode);

// The few words for why (and error, for Other).
std::string UnreadableReason(Unreadable why, int error);

// The DOS error code an open that failed for why gives.
uint16_t DosErrorFromUnreadable(Unreadable why, int error);

// Whether the two paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// The system's side of the reasons (regular_file.cpp, or Windows' own):
// the words for a file that is Missing with error, for any other error, and
// its DOS error code.
std::string MissingReason(int error);
std::string SystemErrorText(int error);
uint16_t DosErrorFromSystem(int error);
