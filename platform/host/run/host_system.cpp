// The run time's side that is the same on every host: the run and its end,
// the file (or the stream in memory) the program reads, the heap arena and
// the break hook. The operating system's calls are in posix_calls.cpp, or in
// platform/host/windows/ for Windows.
#include "platform/host/run/host_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/host/pc/machine.h"
#include "platform/host/run/regular_file.h"
#include "platform/system.h"
#include "platform/text_file.h"

namespace {
HostRun* current = nullptr;

// The machine's end of the run: a break taken, or a display's end.
[[noreturn]] void EndFromMachine(int code) { EndRun(code); }

}  // namespace

// A stop request is taken at each call of the run time, as DOS takes
// Ctrl+C at its own calls.
void TakeStopRequest() {
  if (StopRequested() && HasCurrentMachine()) CurrentMachine().TakeStop();
}

HostRun& CurrentRun() {
  if (!current) {
    std::fprintf(stderr, "quarven: the run time is not running\n");
    std::abort();
  }
  return *current;
}

int RunOnHost(HostRun& run, const std::function<void()>& program) {
  HostRun* outer = current;
  current = &run;
  // The arena is made once per HostRun, so that a test may run several
  // procedures over the same heap.
  if (run.heap.empty()) {
    size_t paragraphs = run.heapBytes / 16;
    if (paragraphs > 65534) paragraphs = 65534;
    run.heap.assign(paragraphs * 16, 0);
  }
  if (HasCurrentMachine()) CurrentMachine().SetEnd(EndFromMachine);
  if (setjmp(run.exitJump) == 0) {
    program();
    run.exitCode = -1;  // returned without ending the program (tests of single procedures)
  }
  if (run.fd >= 0) {
    CloseOpenFile(run.fd);
    run.fd = -1;
  }
  run.memoryOpen = false;
  // The run's end jumps into this frame only while it lasts: a stop
  // requested after it has nothing to end.
  if (HasCurrentMachine()) CurrentMachine().SetEnd(nullptr);
  current = outer;
  return run.exitCode;
}

namespace {

// The chunks the file's bytes are looked over and read in.
constexpr uint16_t ChunkBytes = 16 * 1024;

// Looks over the open file or stream to choose how to read it, then sets the
// reader going; the file is back at its first byte. Any error but the
// rewind's is left for the program's reads to meet.
uint16_t StartReading(HostRun& run) {
  run.linesHanded = 0;
  run.pastLastLine = -1;
  run.lineRunBytes = 0;
  run.readerOut.clear();
  run.readerOutAt = 0;
  run.readerInputEnded = false;
  run.readerInputError = 0;
  SavedTextSurveyor surveyor;
  if (run.reading == FileReading::AsSaved) {
    if (run.memoryOpen) {
      surveyor.Take((const uint8_t*)run.memoryFile.data(), run.memoryFile.size());
    } else {
      static uint8_t chunk[ChunkBytes];
      uint16_t got = 0;
      // A hole's zeros are passed over: two of them leave the survey as
      // any number would.
      static const uint8_t zeros[2] = {0, 0};
      while (!surveyor.Done()) {
        if (SkipOpenFileHole(run.fd)) surveyor.Take(zeros, sizeof zeros);
        if (ReadOpenFile(run.fd, chunk, ChunkBytes, &got) != 0 || got == 0) break;
        surveyor.Take(chunk, got);
      }
      if (uint16_t error = RewindOpenFile(run.fd)) return error;
    }
  }
  run.reader.Start(run.reading, surveyor.Result());
  return 0;
}

}  // namespace

uint16_t SystemOpenFile(const char* name) {
  TakeStopRequest();
  HostRun& run = CurrentRun();
  if (run.fromMemory) {
    run.memoryOpen = true;
    run.memoryAt = 0;
  } else {
    // Only a regular file is read: DOS knows no FIFOs, and a device or a
    // socket may block or never end. Each fails as a folder does.
    OpenedFile file = OpenRegularFile(name);
    if (file.why != Unreadable::None) return DosErrorFromUnreadable(file.why, file.error);
    run.fd = file.fd;
    run.fileBytesGiven = UINT64_MAX;
  }
  if (run.onFileOpened) run.onFileOpened(run, name);
  uint16_t error = StartReading(run);
  if (error != 0 && run.fd >= 0) {
    CloseOpenFile(run.fd);
    run.fd = -1;
  }
  return error;
}

uint8_t SystemFileArgument(uint8_t* name, uint8_t capacity) {
  const std::string& argument = CurrentRun().fileArgument;
  size_t length = argument.size() < capacity ? argument.size() : capacity;
  std::memcpy(name, argument.data(), length);
  return (uint8_t)length;
}

namespace {

// Notes which line ends the file's text holds, up to its first Ctrl+Z.
void NoteLineEnds(HostRun& run, const uint8_t* bytes, size_t count) {
  if (run.readEndMark) return;
  const void* mark = std::memchr(bytes, EndOfFileMark, count);
  if (mark) {
    count = (size_t)((const uint8_t*)mark - bytes);
    run.readEndMark = true;
  }
  if (!run.readCarriageReturn && std::memchr(bytes, CarriageReturn, count)) {
    run.readCarriageReturn = true;
  }
  if (!run.readLineFeed && std::memchr(bytes, LineFeedChar, count)) run.readLineFeed = true;
}

// Reads up to count bytes of the open file or the stream in memory.
uint16_t ReadBytes(HostRun& run, uint8_t* buffer, uint16_t count, uint16_t* got) {
  if (run.memoryOpen) {
    size_t left = run.memoryFile.size() - run.memoryAt;
    if (left == 0 && run.memoryReadError != 0) return run.memoryReadError;
    if (left > count) left = count;
    std::memcpy(buffer, run.memoryFile.data() + run.memoryAt, left);
    run.memoryAt += left;
    *got = (uint16_t)left;
    return 0;
  }
  if (run.fd < 0) return 6;
  if (count > run.fileBytesGiven) count = (uint16_t)run.fileBytesGiven;
  *got = 0;
  if (count == 0) return 0;
  uint16_t error = ReadOpenFile(run.fd, buffer, count, got);
  run.fileBytesGiven -= *got;
  return error;
}

// Fills buffer from what the reader makes of the file's bytes, reading
// more of them as it needs.
uint16_t ReadConverted(HostRun& run, uint8_t* buffer, uint16_t count, uint16_t* got) {
  static uint8_t chunk[ChunkBytes];
  while (run.readerOut.size() - run.readerOutAt < count && !run.readerInputEnded) {
    uint16_t read = 0;
    uint16_t error = ReadBytes(run, chunk, count < ChunkBytes ? count : ChunkBytes, &read);
    if (error != 0) {
      run.readerInputEnded = true;
      run.readerInputError = error;
    } else if (read == 0) {
      run.reader.Finish(run.readerOut);
      run.readerInputEnded = true;
    } else {
      run.reader.Take(chunk, read, run.readerOut);
    }
  }
  size_t left = run.readerOut.size() - run.readerOutAt;
  if (left == 0) {
    // The bytes before a failed read first, then its error.
    uint16_t error = run.readerInputError;
    run.readerInputError = 0;
    return error;
  }
  if (left > count) left = count;
  std::memcpy(buffer, run.readerOut.data() + run.readerOutAt, left);
  run.readerOutAt += left;
  // What was read is dropped, so that no more than a few chunks are held
  // however long the file.
  if (run.readerOutAt == run.readerOut.size() || run.readerOutAt >= ChunkBytes) {
    run.readerOut.erase(0, run.readerOutAt);
    run.readerOutAt = 0;
  }
  *got = (uint16_t)left;
  return 0;
}

}  // namespace

namespace {

// More than the loader reads of a line (255 characters): past this, only
// where the line ends matters, and no hole holds a line end in any reading.
constexpr uint64_t LongestLineKept = 1024;
// What is given after the last usable line's end: its LF, and one byte
// more, so that the loader sees that the file goes on.
constexpr int GivenPastLastLine = 2;

// Cuts what the program is given a little past the last line it can use,
// and counts the line ends and the length of the line being given.
void BoundToUsableLines(HostRun& run, const uint8_t* buffer, uint16_t* got) {
  for (uint16_t i = 0; i < *got; ++i) {
    if (run.pastLastLine >= 0) {
      if (run.pastLastLine == GivenPastLastLine) {
        *got = i;
        return;
      }
      ++run.pastLastLine;
      continue;
    }
    uint8_t ch = buffer[i];
    if (ch == CarriageReturn || ch == EndOfFileMark) {
      run.lineRunBytes = 0;
      if (ch == CarriageReturn && ++run.linesHanded >= run.usableLines) run.pastLastLine = 0;
    } else if (++run.lineRunBytes == LongestLineKept && run.showsUsableLinesAlone &&
               run.linesHanded == run.usableLines - 1) {
      // The last usable line has given all the loader keeps of it, and its
      // end would tell only what is not shown: the data ends here.
      *got = (uint16_t)(i + 1);
      run.pastLastLine = GivenPastLastLine;
      return;
    }
  }
}

}  // namespace

uint16_t SystemReadFile(uint8_t* buffer, uint16_t count, uint16_t* got) {
  TakeStopRequest();
  HostRun& run = CurrentRun();
  *got = 0;
  if (++run.reads == run.failRead) return run.failReadError;
  if (run.reading == FileReading::Dos) {
    // Each of the program's reads is one of the file's, as on DOS; the
    // reader only measures the lines.
    uint16_t error = ReadBytes(run, buffer, count, got);
    if (error != 0) return error;
    run.reader.Take(buffer, *got, run.readerOut);
    if (*got == 0) run.reader.Finish(run.readerOut);
    run.readerOut.clear();
  } else {
    if (run.pastLastLine == GivenPastLastLine) return 0;
    if (run.lineRunBytes > LongestLineKept && !run.memoryOpen && run.fd >= 0 &&
        run.readerOutAt == run.readerOut.size()) {
      SkipOpenFileHole(run.fd);
    }
    uint16_t error = ReadConverted(run, buffer, count, got);
    if (error != 0) return error;
    BoundToUsableLines(run, buffer, got);
  }
  NoteLineEnds(run, buffer, *got);
  return 0;
}

uint16_t SystemCloseFile() {
  TakeStopRequest();
  HostRun& run = CurrentRun();
  if (run.onFileRead) run.onFileRead(run);
  if (run.memoryOpen) {
    run.memoryOpen = false;
    if (run.dropMemoryAtClose) std::string().swap(run.memoryFile);
    return run.failCloseError;
  }
  if (run.fd < 0) return 6;
  int fd = run.fd;
  run.fd = -1;
  uint16_t error = CloseOpenFile(fd);
  return error != 0 ? error : run.failCloseError;
}

void SystemWriteChar(uint8_t ch) {
  TakeStopRequest();
  HostRun& run = CurrentRun();
  run.standardOutput.push_back((char)ch);
  if (run.echoStandardOutput) WriteStandardOutput(&ch, 1);
}

void EndRun(int code) {
  HostRun& run = CurrentRun();
  run.exitCode = code;
  if (run.onExit) run.onExit(run);
  std::longjmp(run.exitJump, 1);
}

void SystemExit(uint8_t code) { EndRun(code); }

uint16_t SystemCodeSegment() { return 0; }

volatile uint8_t BreakRequested;

static void OnBreakKey() { BreakRequested = 1; }

// From here on a stop request ends the run as DOS's Ctrl+C does.
void SystemArmBreakHook() {
  CurrentMachine().SetBreakHook(OnBreakKey);
  CurrentMachine().TakeStops();
}

uint16_t SystemHeapParagraphs() { return (uint16_t)(CurrentRun().heap.size() / 16); }

static uint8_t* HeapAt(uint16_t paragraph, uint16_t offset, uint16_t count) {
  TakeStopRequest();
  std::vector<uint8_t>& heap = CurrentRun().heap;
  size_t at = (size_t)paragraph * 16 + offset;
  if (at + count > heap.size()) {
    std::fprintf(stderr, "quarven: heap access outside the arena\n");
    std::abort();
  }
  return heap.data() + at;
}

uint16_t ReadHeapWord(uint16_t paragraph, uint16_t offset) {
  const uint8_t* p = HeapAt(paragraph, offset, 2);
  return (uint16_t)(p[0] | p[1] << 8);
}

void WriteHeapWord(uint16_t paragraph, uint16_t offset, uint16_t value) {
  uint8_t* p = HeapAt(paragraph, offset, 2);
  p[0] = (uint8_t)value;
  p[1] = (uint8_t)(value >> 8);
}

void CopyToHeap(uint16_t paragraph, const uint8_t* source, uint16_t count) {
  std::memcpy(HeapAt(paragraph, 0, count), source, count);
}

void CopyFromHeap(uint16_t paragraph, uint16_t offset, uint8_t* target, uint16_t count) {
  std::memcpy(target, HeapAt(paragraph, offset, count), count);
}
