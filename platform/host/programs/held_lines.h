// The lines the viewer holds of the run's file, for the outputs that write
// them all (--png, --text, --html): the program's own loader run on an
// emulated PC of its own (no keys, the virtual clock), then every line
// handed on, as held and as the page shows it on its row. ANSI art, which
// the page shows from its canvas, is handed on as the canvas's rows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/pc/machine.h"
#include "platform/host/run/host_system.h"

constexpr int HeldLineCells = 80;

struct HeldLinesStart {
  int lines;               // how many the viewer holds (0 for none)
  const Machine& machine;  // whose colours the page has
  // ANSI art: the lines are the canvas's rows, in their own colours, the
  // blink bit lighting the background where iceColours.
  bool art;
  bool iceColours;
};

class HeldLinesReader {
 public:
  virtual ~HeldLinesReader() = default;
  // Each returns false with the reason in error to stop.
  // Before the first line.
  virtual bool Begin(const HeldLinesStart& start, std::string& error) = 0;
  // The next line: its characters as held (as read, cut to 80; of art the
  // row's characters, without its blanks at the end), and the cells
  // (character code low, attribute high) the page shows of it on its row,
  // with BEL, BS and LF carried out as the console does: 80 of them, or of
  // art as many as the art is wide (the rest of the row black).
  virtual bool Line(const uint8_t* chars, int length, const uint16_t* cells, int cellCount,
                    std::string& error) = 0;
  // After the last line.
  virtual bool Finish(std::string& error) = 0;
};

// Runs the loader on run's file and hands its lines to reader. Returns the
// program's exit code (0, or a run-time error's number with its report in
// run.standardOutput), or -1 with error where the reader stopped.
int ReadHeldLines(HostRun& run, HeldLinesReader& reader, std::string& error);
