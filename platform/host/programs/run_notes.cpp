#include "platform/host/programs/run_notes.h"

#include <cstdio>

#include "viewer/line_table.h"

void PrintRunNotes(const char* programName, const std::string& fileName, const HostRun& run) {
  const char* name = fileName.c_str();
  switch (LastLoadEnd) {
    case LoadEnd::NotOpened:
      return;  // nothing read, nothing to say
    case LoadEnd::TableFull:
      std::fprintf(stderr, "%s: %s: only the first %d lines were read: the viewer holds no more\n",
                   programName, name, (int)TotalLines);
      break;
    case LoadEnd::HeapLow:
      std::fprintf(stderr, "%s: %s: only the first %d lines were read: memory ran out\n",
                   programName, name, (int)TotalLines);
      break;
    case LoadEnd::WholeFile:
      break;
  }
  if (run.readLineFeed && !run.readCarriageReturn) {
    std::fprintf(stderr,
                 "%s: %s: the lines end in LF without CR, so it was read as one line, as DOS "
                 "reads it; unix2dos converts it\n",
                 programName, name);
  }
}
