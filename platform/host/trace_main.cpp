// quarven-trace: the whole run in the emulated machine on the virtual clock,
// in the current directory, printing the machine's state as a JSON line each
// time the program asks for a keystroke and once at the end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host_system.h"
#include "platform/host/machine.h"
#include "platform/host/trace.h"
#include "viewer/program_run.h"

namespace {

constexpr int NoKeysLeftStatus = 2;
constexpr int UsageStatus = 64;

// Answers each request for a key from a list fixed at construction, in order, so a run needs no
// live input.
class ScriptFrontend : public Frontend {
 public:
  explicit ScriptFrontend(std::vector<TraceKey> keys) : keys_(std::move(keys)) {}

  // The state is printed before the key is handed over, so each line shows the machine as it was
  // while still waiting for that key.
  void NeedKey(Machine& machine) override {
    std::string line = TraceObject(machine, "key", nullptr);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // With two keys, the third request ends the process here, after its "key" line and with no
    // "exit" line. The flush is needed because _Exit leaves stdio buffers unwritten.
    if (next_ == keys_.size()) {
      std::fflush(stdout);
      std::_Exit(NoKeysLeftStatus);
    }
    const TraceKey& key = keys_[next_++];
    if (key.isBreak) {
      machine.PressBreak();
    } else {
      machine.PushKey(key.code);
    }
  }

 private:
  std::vector<TraceKey> keys_;
  size_t next_ = 0;
};

// PrintExit is given only the HostRun, so main must set this before RunOnHost.
Machine* traced = nullptr;

void PrintExit(HostRun& run) {
  std::string line = TraceObject(*traced, "exit", &run);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "quarven-trace: %s\n"
               "usage: quarven-trace [--heap BYTES] [KEY ...]\n"
               "  KEY: Up Down PgUp PgDn Home End Esc F1 Ctrl+A..Ctrl+Z Break,\n"
               "       a single printable character, or 0xNN for character code NN\n",
               problem.c_str());
  std::exit(UsageStatus);
}

}  // namespace

int main(int argc, char** argv) {
  HostRun run;
  std::vector<TraceKey> keys;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--heap") {
      // Steps on to the value; reaching argc means --heap was the last argument.
      if (++i == argc) Usage("--heap needs a size in bytes");
      char* end = nullptr;
      unsigned long bytes = std::strtoul(argv[i], &end, 10);
      // Refuses an empty value, trailing characters (64k stops at the k) and anything over 32
      // bits, so the cast below loses nothing.
      if (*argv[i] == 0 || *end != 0 || bytes > 0xFFFFFFFFul) Usage("--heap needs a size in bytes, not '" + std::string(argv[i]) + "'");
      run.heapBytes = (uint32_t)bytes;
      continue;
    }
    std::optional<TraceKey> key = ParseTraceKey(arg);
    if (!key) Usage("unknown key '" + arg + "'");
    keys.push_back(*key);
  }
  Clock clock(false);
  Machine machine(clock);
  traced = &machine;
  SetCurrentMachine(&machine);
  ScriptFrontend frontend(std::move(keys));
  machine.SetFrontend(&frontend);
  run.onExit = PrintExit;
  return RunOnHost(run, RunProgram);
}
