/*
 * Pages through the loaded lines, or a canvas's rows when PageArt has one, until Esc. ViewLines
 * draws the header once, then loops: ShowPage draws from TopLine, ReadCommand waits for a usable
 * key, ApplyCommand moves TopLine. ApplyCommand checks no bounds, so TopLine may be out of range
 * until the next ShowPage corrects it through its reference.
 */
#include "viewer/pager.h"

#include "platform/console.h"
#include "platform/video_bios.h"
#include "viewer/line_table.h"

int16_t TopLine;
PagedArt PageArt;

// The lines (or canvas rows) there are to page.
static int16_t PageLines() {
  if (!PageArt.canvas) return TotalLines;
  // Capped so that the int32_t row count fits the int16_t line numbers.
  return PageArt.canvas->rows < MaxLines ? (int16_t)PageArt.canvas->rows : MaxLines;
}

static const char Title[] = "QUARVEN NFO FILE VIEWER    ";
static const char Credit[] = "                                     CODED BY KELMOR ";

static uint8_t TranslateScanCode(uint8_t scan) {
  switch (scan) {
    case ScanUp:
      return CommandUp;
    case ScanDown:
      return CommandDown;
    case ScanPageDown:
      return CommandPageDown;
    case ScanPageUp:
      return CommandPageUp;
    case ScanHome:
      return CommandHome;
    case ScanEnd:
      return CommandEnd;
    default:
      return 0;
  }
}

uint8_t ReadCommand() {
  for (;;) {
    uint8_t code = ReadKeyCode();
    // A 0 means that a scan code follows. Keys without a command become 0, which fails the test
    // below, so reading goes on.
    if (code == 0) code = TranslateScanCode(ReadKeyCode());
    if ((code >= CommandUp && code <= CommandEnd) || code == CommandEscape) return code;
  }
}

void ApplyCommand(uint8_t command, int16_t& topLine) {
  switch (command) {
    case CommandUp:
      topLine = (int16_t)(topLine - 1);
      break;
    case CommandDown:
      topLine = (int16_t)(topLine + 1);
      break;
    case CommandPageDown:
      topLine = (int16_t)(topLine + PageHeight);
      break;
    case CommandPageUp:
      topLine = (int16_t)(topLine - PageHeight);
      break;
    case CommandHome:
      topLine = 1;
      break;
    case CommandEnd:
      topLine = (int16_t)(PageLines() - (PageHeight - 1));
      break;
  }
}

void ShowPage(int16_t& topLine) {
  const int16_t lines = PageLines();
  if (topLine > lines - (PageHeight - 1)) topLine = (int16_t)(lines - (PageHeight - 1));
  // Must come second: with fewer lines than a page, the line above gives a top below 1.
  if (topLine < 1) topLine = 1;
  StoredLine line;
  for (uint8_t row = 2; row <= PageHeight + 1; ++row) {
    int16_t n = (int16_t)(topLine + row - 2);
    MoveCursor(1, row);
    // Cleared first, so a shorter line, or none, leaves nothing of the previous page.
    ClearToEndOfRow();
    if (n > lines) continue;
    if (PageArt.canvas) {
      WriteCells(CanvasRow(*PageArt.canvas, n - 1), PageArt.canvas->width);
    } else {
      GetStoredLine(n, line);
      WriteText(line);
    }
  }
  // Behind the row-24 line; on row 25 when that line filled its row.
  ClearToEndOfRow();
}

// The bare name in capitals: everything up to the last backslash goes.
// It is derived and not shown, as the program has always done.
static void DeriveBareName(String& name) {
  // Each pass drops one leading character while a backslash remains: C:\A.NFO takes three.
  for (;;) {
    uint8_t i = 0;
    while (i < name.length && name.chars[i] != '\\') ++i;
    if (i == name.length) break;
    for (uint8_t j = 1; j < name.length; ++j) name.chars[j - 1] = name.chars[j];
    --name.length;
  }
  for (uint8_t i = 0; i < name.length; ++i) {
    if (name.chars[i] >= 'a' && name.chars[i] <= 'z') name.chars[i] = (uint8_t)(name.chars[i] - 32);
  }
}

void ViewLines(String name) {
  if (PageArt.canvas && PageArt.iceColours) SetBlinking(false);
  TextAttribute = HeaderAttribute;
  MoveCursor(1, 1);
  WriteText((const uint8_t*)Title, (uint8_t)(sizeof Title - 1));
  WriteText((const uint8_t*)Credit, (uint8_t)(sizeof Credit - 1));
  MoveCursor(2, 25);
  DeriveBareName(name);
  TopLine = 1;
  for (;;) {
    TextAttribute = PageAttribute;
    ShowPage(TopLine);
    uint8_t command = ReadCommand();
    if (command == CommandEscape) break;
    ApplyCommand(command, TopLine);
  }
}
