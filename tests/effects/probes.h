// What the effects do at their seams, recorded while a Probe lives: every
// pause with the screen as it stands when the pause begins, every port
// access with its moment, and a count of text-memory writes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PortAccess {
  uint64_t ns;
  bool write;
  uint16_t port;
  uint8_t value;
};

struct Pause {
  uint16_t ms;
  uint64_t ns;
  std::vector<uint16_t> cells;  // 0 to 2079
};

class Probe {
 public:
  Probe();
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  std::vector<PortAccess> ports;
  std::vector<Pause> pauses;
  uint64_t cellWrites = 0;
  // Called after each text-memory write, with the count so far.
  std::function<void(uint64_t)> afterCellWrite;

  // The accesses other than polls of the input status register, as
  // "w3D4=09 r3D5 w3D5=4F ...".
  std::string RegisterAccesses() const;
};

// Cells 0 to 2079 of the current machine.
std::vector<uint16_t> TextCells2080();
