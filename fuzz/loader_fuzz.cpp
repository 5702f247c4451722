// libFuzzer target for the loader as the host runs it: any bytes, as a file
// in memory, read by every way of reading (as saved, --lf, --dos) into the
// line table over a heap of a size the input chooses, so that the heap's
// end is met as well as the table's. Each line held must fit the page, the
// count the table, and the heap must be whole again once the lines are
// freed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/run/host_system.h"
#include "platform/run_time.h"
#include "viewer/line_table.h"
#include "viewer/program_run.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr FileReading Readings[] = {FileReading::AsSaved, FileReading::LineEnds, FileReading::Dos};
// From a heap that holds a few lines to the one the programs have.
constexpr uint32_t SmallestHeap = 4 * 1024;

void LoadAndCheck() {
  StartRunTime();
  StartConsole();  // the loader reports what it read
  const int32_t free = LargestFreeBlock();
  LoadLines(FileToView());
  Check(TotalLines >= 0 && TotalLines <= MaxLines);
  for (int16_t n = 1; n <= TotalLines; ++n) {
    StoredLine line;
    GetStoredLine(n, line);
    Check(line.length <= MaxLineLength);
  }
  FreeLines();
  Check(LargestFreeBlock() == free);
  EndProgram(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  HostRun run;
  run.reading = Readings[data[0] % 3];
  run.heapBytes = data[0] < 0x80 ? DefaultHeapBytes : SmallestHeap + (uint32_t)data[0] * 512;
  run.fileArgument = "FUZZ.NFO";
  run.fromMemory = true;
  run.memoryFile.assign((const char*)data + 1, size - 1);
  ScriptDisplay headless;
  int code = RunOnDisplay("loader_fuzz", {&headless}, run, LoadAndCheck);
  // 0, or a run-time error the program reports (never a crash).
  Check(code >= 0 && code <= 255);
  return 0;
}
