// Loading a 10000-line file: lines stored per second, with the file in the
// page cache. Run: build/bench/loader_bench
#include <benchmark/benchmark.h>

#include <string>

#include "platform/console.h"
#include "platform/run_time.h"
#include "tests/support/test_machine.h"
#include "viewer/line_table.h"

static void LoadTenThousandLines(benchmark::State& state) {
  ScratchFolder folder;
  std::string bytes;
  for (int i = 0; i < 10000; ++i) {
    bytes += "\xdb\xdb\xb2\xb1\xb0 LINE " + std::to_string(i) + " " + std::string(i % 70, '\xc4') +
             "\r\n";
  }
  folder.Write("QUARVEN.NFO", bytes);
  for (auto _ : state) {
    // Building the machine, the start-up and FreeLines are timed too, not LoadLines alone.
    TestMachine t;
    t.RunProcedure([] {
      StartRunTime();
      StartConsole();
      LoadLines(MakeString("QUARVEN.NFO"));
      FreeLines();
    });
    // Read after FreeLines, so the check relies on the count outliving the lines.
    if (TotalLines != 10000) state.SkipWithError("the file did not load whole");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(LoadTenThousandLines)->Unit(benchmark::kMillisecond);
