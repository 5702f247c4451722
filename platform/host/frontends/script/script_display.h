// The display of scripted runs (quarven-trace, the tests): no screen, the
// virtual clock, and keys from a list, each given when the program asks
// for one; what the machine shows is looked at by whoever watches the key
// requests.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/frontends/display.h"

// A keystroke as scripts name it (the names of PcKey::FromName, and Break,
// a separate kind).
struct ScriptKey {
  bool isBreak = false;
  uint16_t code = 0;  // character code low, scan code high
};
std::optional<ScriptKey> ParseScriptKey(const std::string& name);

class ScriptDisplay : public Display {
 public:
  // The exit code of a run whose program asks for a key after the last one.
  static constexpr int KeysRanOut = -2;

  explicit ScriptDisplay(std::vector<ScriptKey> keys = {}) : keys_(std::move(keys)) {}

  void Queue(const ScriptKey& key) { keys_.push_back(key); }
  // Called at each key request before the next key goes in, to look at the
  // machine or to end the run (through keys).
  void WatchKeyRequests(std::function<void(Machine&, KeyPath&)> watch) {
    watch_ = std::move(watch);
  }

  bool Open(std::string&) override { return true; }
  const char* name() const override { return "script"; }
  ClockKind clockKind() const override { return ClockKind::Virtual; }
  ProgramOutput programOutput() const override { return ProgramOutput::Kept; }
  void WaitForKeys(Machine& machine, KeyPath& keys) override;

 private:
  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  std::function<void(Machine&, KeyPath&)> watch_;
};
