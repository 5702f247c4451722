/*
 * Builds an emulated machine for a test, makes it the process-wide current one and runs program
 * code on it. The constructor wires machine, display link and keys together and clears the
 * program's globals, so state from an earlier test does not leak in. Queued keys feed the run, and
 * each key request stores a snapshot for the test to inspect afterwards. A separate scratch folder
 * gives tests a current directory of their own.
 */
#include "tests/support/test_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "effects/palette_fades.h"
#include "platform/console.h"
#include "platform/host/stop/stop_request.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

void ResetProgramGlobals() {
  TextAttribute = 0;
  BreakRequested = 0;
  std::memset(LineTable, 0, sizeof LineTable);
  TotalLines = 0;
  LastLoadEnd = LoadEnd::NotLoaded;
  std::memset(SavedPalette, 0, sizeof SavedPalette);
  TopLine = 0;
}

std::string Snapshot::RowText(int r) const {
  std::string s;
  for (int c = 0; c < 80; ++c) s.push_back((char)(cells[(r - 1) * 80 + c] & 0xFF));
  return s;
}

// Both arguments are 1-based: column 1, row 2 reads cell 80, whose high byte is the attribute.
uint8_t Snapshot::AttributeAt(int atColumn, int atRow) const {
  return (uint8_t)(cells[(atRow - 1) * 80 + atColumn - 1] >> 8);
}

TestMachine::TestMachine(uint32_t heapBytes, ScriptDisplay* script)
    : script_(script ? *script : ownScript_),
      clock_(false),
      machine_(clock_),
      link_(machine_, script_, input_) {
  run_.heapBytes = heapBytes;
  // The program's own rules are those of DOS's reading; a test of the
  // reading as saved asks for it.
  run_.reading = FileReading::Dos;
  SetCurrentMachine(&machine_);
  machine_.SetLink(&link_);
  machine_.SetInput(&input_);
  script_.WatchKeyRequests([this](Machine&, KeyPath&) { snapshots_.push_back(Take()); });
  ResetProgramGlobals();
  ClearStopRequest();
}

// Leaves no machine current instead of restoring an earlier one, so two of these must not overlap.
TestMachine::~TestMachine() { SetCurrentMachine(nullptr); }

Snapshot TestMachine::Take() {
  Snapshot s;
  s.frame = machine_.frame();
  s.us = clock_.ns() / 1000;
  // Column in the low byte, row in the high, both 0-based: 0305h becomes column 6, row 4.
  uint16_t position = machine_.biosWord(BiosCursorPositions);
  s.column = (position & 0xFF) + 1;
  s.row = (position >> 8) + 1;
  s.shape = machine_.cursorShape();
  s.attribute = TextAttribute;
  for (int i = 0; i < TraceCells; ++i) s.cells.push_back(machine_.cell(i));
  s.dac.assign(machine_.dac(), machine_.dac() + 768);
  s.crtc9 = machine_.crtc(9);
  s.height = machine_.biosByte(BiosCharHeight);
  s.mode = machine_.videoMode();
  s.builtinFont = BuiltinFontInstalled(machine_);
  s.changes = machine_.changes();
  return s;
}

// Carries fn to the captureless lambda below; a nested RunProcedure would replace it.
static std::function<void()> procedure;

int TestMachine::RunProcedure(const std::function<void()>& fn) {
  procedure = fn;
  return RunOnHost(run_, [] { procedure(); });
}

void TestMachine::QueueKeys(const std::vector<std::string>& keys) {
  for (const std::string& name : keys) {
    auto key = ParseScriptKey(name);
    // Names before the unknown one stay queued.
    if (!key) throw std::invalid_argument("unknown key " + name);
    script_.Queue(*key);
  }
}

int TestMachine::RunProgramWithKeys(const std::vector<std::string>& keys) {
  QueueKeys(keys);
  return RunOnHost(run_, RunProgram);
}

ScratchFolder::ScratchFolder() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/quarven-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  // Step out first, so the process is not left in a deleted folder.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(path_);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << bytes;
}
