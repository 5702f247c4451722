// A fresh emulated machine on the virtual clock and a host run around it,
// for tests that call the program's procedures or run it whole.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/frontends/display_link.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/pc/machine.h"
#include "platform/host/programs/trace/trace.h"
#include "platform/host/run/host_system.h"

// The machine's state at one moment.
struct Snapshot {
  uint64_t frame = 0, us = 0;
  int column = 0, row = 0;  // BIOS cursor, 1-based
  uint16_t shape = 0;
  uint8_t attribute = 0;
  std::vector<uint16_t> cells;  // 0 to 2079
  std::vector<uint8_t> dac;     // 768
  uint8_t crtc9 = 0, height = 0, mode = 0;
  bool builtinFont = false;
  uint64_t changes = 0;  // the machine's count of screen changes

  // The characters of console row r (1-based), columns 1 to 80.
  std::string RowText(int r) const;
  uint8_t AttributeAt(int atColumn, int atRow) const;
};

class TestMachine {
 public:
  // A machine as after CLS; program globals zeroed as at a program's start.
  // Keys come from the scripted display: this one's own, or script.
  explicit TestMachine(uint32_t heapBytes = DefaultHeapBytes, ScriptDisplay* script = nullptr);
  ~TestMachine();

  Machine& machine() { return machine_; }
  HostRun& run() { return run_; }
  Clock& clock() { return clock_; }
  DisplayLink& link() { return link_; }
  Snapshot Take();

  // Runs fn as the program under this machine's run time; the exit code,
  // or -1 when fn returns.
  int RunProcedure(const std::function<void()>& fn);

  // Runs the whole program with these keys ("Down", "Esc", ... as the
  // trace names them); a snapshot each time a key is asked for. Running out
  // of keys ends the run with exit code -2.
  int RunProgramWithKeys(const std::vector<std::string>& keys);
  const std::vector<Snapshot>& keySnapshots() const { return snapshots_; }

  // Keys for RunProcedure: queued as the program asks for them.
  void QueueKeys(const std::vector<std::string>& keys);

 private:
  ScriptDisplay ownScript_;
  ScriptDisplay& script_;
  Clock clock_;
  Machine machine_;
  KeyPath input_;
  DisplayLink link_;
  HostRun run_;
  std::vector<Snapshot> snapshots_;
};

// A scratch folder, removed at the end, made the current folder while it lives.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_, previous_;
};

void ResetProgramGlobals();
