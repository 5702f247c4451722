#include "effects/row_wipes.h"

#include <stdint.h>

#include "platform/console.h"
#include "platform/short_string.h"
#include "platform/video_bios.h"

static constexpr uint8_t Space = ' ';
static constexpr uint16_t PassPauseMs = 50;
static constexpr uint8_t BottomRow = 25;

typedef ShortString<80> BlankRow;

static void AppendSpaces(BlankRow& row, int16_t count) {
  for (int16_t i = 0; i < count; ++i) row.Append(Space);
}

static void FullBlankRow(BlankRow& row) {
  row.length = 0;
  AppendSpaces(row, 80);
}

// An 80-space write from column 1 leaves the cursor on the next row's column 1.
static void WriteRow(const BlankRow& blank, uint8_t row) {
  MoveCursor(1, row);
  WriteText(blank);
}

// Opens from rows 12 and 13 outward to rows 2 and 23; rows 1, 24 and 25 stay.
void WipeFromMiddle() {
  BlankRow blank;
  FullBlankRow(blank);
  uint8_t top = 12, bottom = 13;
  do {
    WriteRow(blank, top);
    WriteRow(blank, bottom);
    --top;
    ++bottom;
    DelayMs(PassPauseMs);
  } while (bottom != 24);
}

// 79 spaces on the bottom row and a new line there scroll the screen up one
// row and blank row 25; then rows close in from 1 and 24 to 12 and 13.
void WipeFromEdges() {
  BlankRow blank;
  blank.length = 0;
  AppendSpaces(blank, 79);
  MoveCursor(1, BottomRow);
  WriteText(blank);
  WriteNewLine();
  AppendSpaces(blank, 80);  // the capacity stops it at 80
  uint8_t top = 1, bottom = 24;
  do {
    WriteRow(blank, top);
    WriteRow(blank, bottom);
    ++top;
    --bottom;
    DelayMs(PassPauseMs);
  } while (bottom != 12);
}

// The odd rows 1 to 23, then the even rows 2 to 22; rows 24 and 25 stay.
void WipeInterlaced() {
  BlankRow blank;
  FullBlankRow(blank);
  uint8_t row = 1;
  do {
    WriteRow(blank, row);
    row = (uint8_t)(row + 2);
    DelayMs(PassPauseMs);
  } while (row != 25);
  row = 2;
  do {
    WriteRow(blank, row);
    row = (uint8_t)(row + 2);
    DelayMs(PassPauseMs);
  } while (row != 24);
}
