// The lines the viewer holds of the run's file, for the outputs that write
// them all (--png, --text, --html): the program's own loader run on an
// emulated PC of its own (no keys, the virtual clock), then every line
// handed on, as held and as the page shows it on its row.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/pc/machine.h"
#include "platform/host/run/host_system.h"

constexpr int HeldLineCells = 80;

class HeldLinesReader {
 public:
  virtual ~HeldLinesReader() = default;
  // Each returns false with the reason in error to stop.
  // Before the first line: how many the viewer holds (0 for none), and
  // the machine, whose colours the page has.
  virtual bool Begin(int lines, const Machine& machine, std::string& error) = 0;
  // Line n: its characters as held (as read, cut to 80), and the 80 cells
  // (character code low, attribute high) the page shows of it on its row,
  // with BEL, BS and LF carried out as the console does.
  virtual bool Line(const uint8_t* chars, int length, const uint16_t* cells,
                    std::string& error) = 0;
  // After the last line.
  virtual bool Finish(std::string& error) = 0;
};

// Runs the loader on run's file and hands its lines to reader. Returns the
// program's exit code (0, or a run-time error's number with its report in
// run.standardOutput), or -1 with error where the reader stopped.
int ReadHeldLines(HostRun& run, HeldLinesReader& reader, std::string& error);
