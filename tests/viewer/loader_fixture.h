// Loads a file's bytes through LoadLines on a fresh machine, as the run does
// after its screen set-up: run time and console started, cursor at (1,1).
#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/run_time.h"
#include "tests/support/test_machine.h"
#include "viewer/line_table.h"

inline std::vector<std::string> StoredLines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= TotalLines; ++n) {
    StoredLine line;
    GetStoredLine((int16_t)n, line);
    lines.emplace_back((const char*)line.chars, line.length);
  }
  return lines;
}

struct LoadResult {
  int exitCode;
  std::vector<std::string> lines;
  std::string report;  // row 1 as it stands after loading
  int cursorColumn, cursorRow;
  std::string standardOutput;
};

inline LoadResult LoadBytes(TestMachine& t, const std::string* bytes,
                            const char* name = "QUARVEN.NFO") {
  ScratchFolder folder;
  if (bytes) folder.Write("QUARVEN.NFO", *bytes);
  LoadResult result;
  result.exitCode = t.RunProcedure([&] {
    StartRunTime();
    StartConsole();
    ClearWindow();
    LoadLines(MakeString(name));
    result.lines = StoredLines();
  });
  Snapshot s = t.Take();
  result.report = s.RowText(1);
  result.cursorColumn = s.column;
  result.cursorRow = s.row;
  result.standardOutput = t.run().standardOutput;
  return result;
}

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
