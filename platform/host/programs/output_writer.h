// What an output option writes instead of showing a run: --png's picture,
// --thumbnail's first page. The procedure of outputs.h does everything
// around it (the signals, the input, standard output or the replacing file,
// the stop and the commit); a writer only runs what it needs and writes.
#pragma once
#include <cstdio>
#include <string>

#include "platform/host/programs/command_line.h"
#include "platform/host/run/host_system.h"

class OutputWriter {
 public:
  virtual ~OutputWriter() = default;
  // Runs the program on run as the output needs (on a display of its own)
  // and writes the result to out. Returns the program's exit code: 0 when
  // written, a run-time error's number (its report in run.standardOutput)
  // when the file could not be read; -1 with the reason in error when out
  // could not be written. A stop may end it anywhere; the procedure looks.
  virtual int Write(HostRun& run, std::FILE* out, std::string& error) = 0;
};
