#include "effects/collapse.h"

#include "platform/pc_numbers.h"
#include "platform/video_bios.h"

static constexpr uint16_t Columns = ScreenColumns;
static constexpr uint16_t BlankCell = 0x0700;  // character 0, light grey on black
static constexpr int16_t Passes = 12;
static constexpr int16_t MiddleRow = 12;
static constexpr int16_t RowBelowScreen = ScreenRows;  // not shown, read by the collapse
static constexpr uint16_t SettlePauseMs = 100;
static constexpr uint16_t ErasePauseMs = 10;

// Row `from` into row `to`, leaving `from` blank, cell by cell.
static void MoveRow(int16_t from, int16_t to) {
  for (uint16_t x = 0; x < Columns; ++x) {
    WriteScreenCell((uint16_t)(to * Columns + x), ReadScreenCell((uint16_t)(from * Columns + x)));
    WriteScreenCell((uint16_t)(from * Columns + x), BlankCell);
  }
}

// Rows 0-12 slide down and rows 13-25 slide up, one row a pass, until the
// former row 0 stands on row 12 and the unseen row 25 on row 13; row 12 is
// then erased from both ends toward its centre.
void CollapseScreen() {
  for (int16_t pass = 1; pass <= Passes; ++pass) {
    for (int16_t n = MiddleRow; n >= 0; --n) {
      MoveRow(n, (int16_t)(n + 1));
      int16_t m = (int16_t)(RowBelowScreen - n);
      MoveRow(m, (int16_t)(m - 1));
    }
  }
  DelayMs(SettlePauseMs);
  const uint16_t rowStart = (uint16_t)(MiddleRow * Columns);
  for (uint16_t i = 0; i < Columns / 2; ++i) {
    WriteScreenCell((uint16_t)(rowStart + i), BlankCell);
    WriteScreenCell((uint16_t)(rowStart + Columns - 1 - i), BlankCell);
    DelayMs(ErasePauseMs);
  }
}
