#include "platform/console.h"

#include "platform/hardware.h"
#include "platform/system.h"
#include "platform/video_bios.h"

uint8_t TextAttribute;

// The cursor, 1-based, and the window (the whole screen as found at start).
static uint8_t Column, Row;
static uint8_t WindowColumns, WindowRows;
// The second half of a key without a character code. Its scan code may be 0
// (the 0000h of Ctrl+Break, or a key some BIOSes give no code), so a flag
// says whether it is waiting: else such a key would take the next keystroke
// as its scan code.
static bool ScanCodePending;
static uint8_t PendingScanCode;

static constexpr uint16_t Blank = 0x20;

static uint16_t CellIndex(uint8_t column, uint8_t row) {
  return (uint16_t)((row - 1) * WindowColumns + (column - 1));
}

static void FollowCursor() { SetCursorPosition((uint8_t)(Column - 1), (uint8_t)(Row - 1)); }

static bool KeyWaiting() {
  Registers r = {};
  r.ax = 0x0100;
  CallInterrupt(KeyboardService, r);
  return (r.flags & ZeroFlag) == 0;
}

static uint16_t TakeKey() {
  Registers r = {};
  r.ax = 0x0000;
  CallInterrupt(KeyboardService, r);
  return r.ax;
}

static void ScrollUp() {
  uint16_t cells = (uint16_t)(WindowColumns * WindowRows);
  for (uint16_t i = WindowColumns; i < cells; ++i) {
    WriteScreenCell((uint16_t)(i - WindowColumns), ReadScreenCell(i));
  }
  uint16_t blank = MakeWord(TextAttribute, Blank);
  for (uint16_t i = (uint16_t)(cells - WindowColumns); i < cells; ++i) WriteScreenCell(i, blank);
}

static void LineFeed() {
  if (Row < WindowRows) {
    ++Row;
  } else {
    ScrollUp();
  }
}

static void Beep() {
  Registers r = {};
  r.ax = 0x0E07;  // teletype output of BEL sounds the speaker
  CallInterrupt(VideoService, r);
}

static void PutCell(uint16_t cell) {
  WriteScreenCell(CellIndex(Column, Row), cell);
  if (++Column > WindowColumns) {
    Column = 1;
    LineFeed();
  }
}

static void PutByte(uint8_t ch) {
  switch (ch) {
    case 7:
      Beep();
      return;
    case 8:
      if (Column > 1) --Column;
      return;
    case 13:
      Column = 1;
      return;
    case 10:
      LineFeed();
      return;
    default:
      PutCell(MakeWord(TextAttribute, ch));
  }
}

// Ctrl+Break: drop the keys typed ahead, show ^C and end the run at once.
static void ActOnBreak() {
  if (!BreakRequested) return;
  BreakRequested = 0;
  while (KeyWaiting()) TakeKey();
  const uint8_t caretC[] = {'^', 'C', 13, 10};
  for (uint8_t ch : caretC) PutByte(ch);
  FollowCursor();
  SystemExit(BreakExitCode);
}

void StartConsole() {
  uint8_t mode = GetVideoMode();
  if (!(mode <= 3 || mode == 7)) SetVideoMode(ColourTextMode);
  WindowColumns = ReadBiosByte(BiosScreenColumns);
  WindowRows = (uint8_t)(ReadBiosByte(BiosScreenRowsLessOne) + 1);
  if (WindowColumns == 0) WindowColumns = 80;
  if (WindowRows == 1) WindowRows = 25;  // BIOSes before the EGA leave the row count 0
  uint8_t column, row;
  GetCursorPosition(column, row);
  Column = (uint8_t)(column + 1);
  Row = (uint8_t)(row + 1);
  if (Column > WindowColumns) Column = WindowColumns;
  if (Row > WindowRows) Row = WindowRows;
  TextAttribute = (uint8_t)(HighByte(ReadScreenCell(CellIndex(Column, Row))) & 0x7F);
  ScanCodePending = false;
  SystemArmBreakHook();
}

void MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > WindowColumns || row < 1 || row > WindowRows) return;
  Column = column;
  Row = row;
  FollowCursor();
}

uint8_t CursorColumn() { return Column; }
uint8_t CursorRow() { return Row; }

void ClearToEndOfRow() {
  ActOnBreak();
  uint16_t blank = MakeWord(TextAttribute, Blank);
  for (uint8_t c = Column; c <= WindowColumns; ++c) WriteScreenCell(CellIndex(c, Row), blank);
}

void ClearWindow() {
  ActOnBreak();
  uint16_t blank = MakeWord(TextAttribute, Blank);
  uint16_t cells = (uint16_t)(WindowColumns * WindowRows);
  for (uint16_t i = 0; i < cells; ++i) WriteScreenCell(i, blank);
  Column = 1;
  Row = 1;
  FollowCursor();
}

void WriteText(const uint8_t* chars, uint8_t length) {
  ActOnBreak();
  for (uint8_t i = 0; i < length; ++i) PutByte(chars[i]);
  FollowCursor();
}

void WriteCells(const uint16_t* cells, uint8_t count) {
  ActOnBreak();
  for (uint8_t i = 0; i < count; ++i) PutCell(cells[i]);
  FollowCursor();
}

void WriteNumber(int32_t value) {
  uint8_t digits[11];
  uint8_t count = 0;
  // Work on the negative value so that the most negative number needs no special case.
  int32_t rest = value < 0 ? value : -value;
  do {
    digits[count++] = (uint8_t)('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  uint8_t text[12];
  uint8_t length = 0;
  if (value < 0) text[length++] = '-';
  while (count > 0) text[length++] = digits[--count];
  WriteText(text, length);
}

void WriteNewLine() {
  const uint8_t crlf[] = {13, 10};
  WriteText(crlf, 2);
}

uint8_t ReadKeyCode() {
  ActOnBreak();
  if (ScanCodePending) {
    ScanCodePending = false;
    return PendingScanCode;
  }
  uint16_t key = TakeKey();
  if (LowByte(key) != 0) return LowByte(key);
  PendingScanCode = HighByte(key);
  ScanCodePending = true;
  return 0;
}
