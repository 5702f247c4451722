// A screen whose every cell says which row and column it came from, for
// following the effects' moves: text-memory row r (0-based, 0 to 26),
// column x holds MarkedCell(r, x).
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video_bios.h"

constexpr int MarkedRows = 27;  // the 25 shown, the unseen row 25 and one more past it

inline uint16_t MarkedCell(int row, int column) {
  return (uint16_t)((0x20 + row) << 8 | (0x40 + column));
}

inline std::vector<uint16_t> MarkedRow(int row) {
  std::vector<uint16_t> cells;
  for (int x = 0; x < 80; ++x) cells.push_back(MarkedCell(row, x));
  return cells;
}

// Writes the marked cells; call inside RunProcedure.
inline void MarkScreen() {
  for (int r = 0; r < MarkedRows; ++r) {
    for (int x = 0; x < 80; ++x) WriteScreenCell((uint16_t)(r * 80 + x), MarkedCell(r, x));
  }
}

// Cells 0 to 2079 as 26 rows of 80.
struct Rows {
  std::vector<std::vector<uint16_t>> rows = std::vector<std::vector<uint16_t>>(26);
  void Set(int row, const std::vector<uint16_t>& cells) { rows[row] = cells; }
  void Fill(int row, uint16_t cell) { rows[row] = std::vector<uint16_t>(80, cell); }
};

// Where cells differs from expected, row by row ("" when it does not).
inline std::string RowsDiffering(const Rows& expected, const std::vector<uint16_t>& cells) {
  std::ostringstream out;
  for (int r = 0; r < 26; ++r) {
    std::vector<uint16_t> actual(cells.begin() + r * 80, cells.begin() + r * 80 + 80);
    if (actual != expected.rows[r]) {
      out << " row " << r;
      for (int x = 0; x < 80; ++x) {
        if (actual[x] != expected.rows[r][x]) {
          out << " (column " << x << ": " << std::hex << actual[x] << " for " << expected.rows[r][x]
              << std::dec << ")";
          break;
        }
      }
    }
  }
  return out.str();
}
