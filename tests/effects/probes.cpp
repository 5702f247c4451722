/*
 * Records what the code under test does to the machine: delays with the screen at that moment,
 * port accesses, and the number of cell writes. The linker's wrap option sends calls of four
 * platform functions to the __wrap_ versions here, which note the call in the active Probe and
 * pass it on to the __real_ ones.
 */
#include "tests/effects/probes.h"

#include <cstdio>

#include "platform/host/pc/machine.h"

namespace {
// Only the newest Probe records; with none, the wrappers just pass calls on.
Probe* active = nullptr;
constexpr uint16_t InputStatusPort = 0x3DA;
}  // namespace

Probe::Probe() { active = this; }
Probe::~Probe() { active = nullptr; }

std::string Probe::RegisterAccesses() const {
  std::string out;
  for (const PortAccess& a : ports) {
    if (a.port == InputStatusPort) continue;
    char text[16];
    if (a.write) {
      std::snprintf(text, sizeof text, "w%03X=%02X", a.port, a.value);
    } else {
      std::snprintf(text, sizeof text, "r%03X", a.port);
    }
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

std::vector<uint16_t> TextCells2080() {
  std::vector<uint16_t> cells;
  for (int i = 0; i < TraceCells; ++i) cells.push_back(CurrentMachine().cell(i));
  return cells;
}

extern "C" {
// The mangled names contain the parameter types, so a changed signature needs a new name here.
void __real__Z7DelayMst(uint16_t);
uint8_t __real__Z8ReadPortt(uint16_t);
void __real__Z9WritePortth(uint16_t, uint8_t);
void __real__Z15WriteScreenCelltt(uint16_t, uint16_t);

void __wrap__Z7DelayMst(uint16_t ms) {
  // Noted before the delay, so the time is the pause's start.
  if (active) active->pauses.push_back({ms, CurrentMachine().clock().ns(), TextCells2080()});
  __real__Z7DelayMst(ms);
}

uint8_t __wrap__Z8ReadPortt(uint16_t port) {
  uint8_t value = __real__Z8ReadPortt(port);
  if (active) active->ports.push_back({CurrentMachine().clock().ns(), false, port, value});
  return value;
}

void __wrap__Z9WritePortth(uint16_t port, uint8_t value) {
  if (active) active->ports.push_back({CurrentMachine().clock().ns(), true, port, value});
  __real__Z9WritePortth(port, value);
}

void __wrap__Z15WriteScreenCelltt(uint16_t index, uint16_t cell) {
  // Written first, so that the callback finds the new cell on the screen.
  __real__Z15WriteScreenCelltt(index, cell);
  if (active) {
    ++active->cellWrites;
    if (active->afterCellWrite) active->afterCellWrite(active->cellWrites);
  }
}
}
