// The host's side of the run time: the file, standard output, the heap
// arena and the program's end, for one run of the program at a time.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/run/saved_text.h"
#include "platform/short_string.h"

// Error numbers of the host's file calls, as DOS would give them.
uint16_t DosErrorFromErrno(int error);

// The default arena holds MaxLines lines of 80 characters in 16-byte paragraphs.
constexpr uint32_t DefaultHeapBytes = 65534u * 16u;

// The longest file name the program's strings hold.
constexpr size_t MaxFileArgumentLength = sizeof(String::chars);

// The loader's table of lines.
constexpr int MaxUsableLines = 10000;

struct HostRun {
  uint32_t heapBytes = DefaultHeapBytes;
  bool echoStandardOutput = false;  // also write the program's output to fd 1
  std::string fileArgument;         // the file the command line names; empty: none
  // How the file's bytes reach the program: as its author's editor showed
  // them (line ends, tabs, UTF-8 and UTF-16), the line ends alone (--lf), or
  // as DOS reads them (--dos). The file itself is never touched.
  FileReading reading = FileReading::AsSaved;
  // A stream (standard input, a pipe) read whole before the run: the
  // program opens it whatever name it asks for, and reads it as a file.
  bool fromMemory = false;
  std::string memoryFile;
  uint16_t memoryReadError = 0;  // the DOS error a read past the bytes gives (0: the end)
  bool memoryCut = false;        // the stream (or an art file) held more than was read
  // The most of the open file the program's reads are given: all of it, or
  // the bytes the look at an art file read (set at the open, see
  // onFileOpened).
  uint64_t fileBytesGiven = UINT64_MAX;
  // The run opens its file once (the viewer's): the bytes in memory are let
  // go when it is closed, once the loader holds its lines.
  bool dropMemoryAtClose = false;
  // The most lines of a file the program can use (the loader's table, or a
  // thumbnail's first page): the file is read only a little past the last
  // of them, and the rest of a line longer than any the loader keeps is
  // passed over without reading what cannot hold a line end.
  int usableLines = MaxUsableLines;
  // Whether the run shows those lines alone (a thumbnail's page): nothing of
  // what follows the last of them, not even whether the file goes on, so
  // that the rest of a long last line is not read either.
  bool showsUsableLinesAlone = false;
  // Fault injection for tests: the nth read (1-based) or the close fails
  // with this DOS error code.
  int failRead = 0;
  uint16_t failReadError = 0;
  uint16_t failCloseError = 0;

  // Results.
  std::string standardOutput;
  int exitCode = -1;
  int reads = 0;  // read calls so far, for failRead
  // The line ends among the bytes read before the file's first Ctrl+Z.
  bool readCarriageReturn = false, readLineFeed = false, readEndMark = false;
  // What the reading did with the latest file opened.
  const SavedTextReport& savedText() const { return reader.report(); }

  // The run's state.
  std::vector<uint8_t> heap;  // the arena, made at the first run
  int fd = -1;                // the file open for the program (a C run-time descriptor on Windows)
  bool memoryOpen = false;
  size_t memoryAt = 0;
  SavedTextReader reader;
  std::string readerOut;  // what the reader gave and the program has not yet read
  size_t readerOutAt = 0;
  bool readerInputEnded = false;
  uint16_t readerInputError = 0;  // the error that ended the file's bytes, still to give
  int linesHanded = 0;            // line ends the program has been given
  int pastLastLine = -1;          // bytes given since the last usable line's end; -1: not yet
  uint64_t lineRunBytes = 0;      // bytes given since the latest line end
  std::jmp_buf exitJump;
  void (*onExit)(HostRun&) = nullptr;  // called at the program's end, before the jump
  // Called once the program's file is open (fd, or the stream in memory),
  // before its first read, with the name it was opened by: the host's look
  // at the file (ANSI art, programs/art_file.h). It may read the file,
  // leaving it at its first byte, or put what it read in memory in its place.
  void (*onFileOpened)(HostRun&, const char* name) = nullptr;
  void* onFileOpenedData = nullptr;
  // Called as the program closes its file, read as far as it reads it (so
  // savedText() is whole): for what a display says of the file.
  std::function<void(HostRun&)> onFileRead;
};

// Runs program (which ends through SystemExit) with run as the current
// host run; returns the exit code.
//
// The end of a run is a long jump back into RunOnHost, which drops the
// frames in between without their destructors. It is taken only from the
// core (SystemExit) and from the machine (a stop, or a display's end, which
// the machine takes once the display has returned): a display cannot end a
// run itself, as it does not link the run time. So the frames it drops are
// the core's (freestanding, without destructors), the machine's services
// (none hold one) and the procedure given here. A procedure therefore keeps
// the objects it needs with destructors in its caller, outside the run (see
// file_picture.cpp). onExit runs before the jump and may use anything.
int RunOnHost(HostRun& run, const std::function<void()>& program);
HostRun& CurrentRun();
// The end of the current run with code, which may be one the program never
// gives (a script out of keys): as SystemExit.
[[noreturn]] void EndRun(int code);

// Takes a pending stop request, if the run has armed its stop: at each of
// the run time's calls.
void TakeStopRequest();

// The operating system's side of a run, one file for each system
// (posix_calls.cpp, platform/host/windows/windows_calls.cpp). Each returns 0
// or a DOS error code.
uint16_t ReadOpenFile(int fd, uint8_t* buffer, uint16_t count, uint16_t* got);
uint16_t CloseOpenFile(int fd);
// Back to the file's first byte.
uint16_t RewindOpenFile(int fd);
// On from the file's position past a hole (bytes the file system holds as
// none, all zero) to its next data or its end; false where there was none
// there, or the system has no holes to tell.
bool SkipOpenFileHole(int fd);
// Whether all that is left of the file from its position is one hole; the
// position stays.
bool AtHoleToEnd(int fd);
// Writes the bytes to the process's standard output, all of them unless it fails.
void WriteStandardOutput(const uint8_t* bytes, size_t count);
