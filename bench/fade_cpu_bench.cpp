// One 64-frame fade on the real 70.087 Hz clock: its wall time in frames and
// the CPU time it used against that wall time.
// Run: build/bench/fade_cpu_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include "effects/palette_fades.h"
#include "tests/support/test_machine.h"

static double Seconds(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void FadeOnTheRealClock(benchmark::State& state) {
  double cpuShare = 0, frames = 0;
  for (auto _ : state) {
    Clock clock(true);
    Machine machine(clock);
    SetCurrentMachine(&machine);
    HostRun run;
    run.heapBytes = 0;
    double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    RunOnHost(run, [] {
      WaitRetrace();  // start at a retrace, as the fades' callers do
      FadeOut();
    });
    double wall = Seconds(CLOCK_MONOTONIC) - wall0, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    cpuShare += cpu / wall;
    frames += wall * FramesPerSecond - 1;
    SetCurrentMachine(nullptr);
  }
  state.counters["cpu_percent_of_wall"] = 100 * cpuShare / (double)state.iterations();
  state.counters["frames"] = frames / (double)state.iterations();
}
BENCHMARK(FadeOnTheRealClock)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
