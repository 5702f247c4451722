// What the terminal is to show of the emulated screen: 80x25 cells in
// terminal colours and the cursor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/pc/vga/vga_crtc.h"
#include "platform/pc_numbers.h"

class Machine;

constexpr int PictureColumns = ScreenColumns;
constexpr int PictureRows = ScreenRows;
// The fewest rows a terminal may have: the usual 24 show rows 1 to 24, as
// the viewer never draws on row 25 but where a line carries over onto it.
constexpr int FewestTerminalRows = 24;
// The rows the viewer pages through, between its title bar and its last
// row: the terminal's scroll region is set around them from the first page.
constexpr int PagedFirstRow = 1, PagedLastRow = PictureRows - 2;

struct TerminalCell {
  uint8_t code = 0;         // 0 only where what the terminal shows is unknown; blanks are 20h
  uint32_t fg = 0, bg = 0;  // fg is 0 in a blank, which shows no foreground
  uint16_t link = 0;        // 0: none; n: the hyperlink to links[n - 1] of its picture

  bool blank() const { return code == 0x20; }
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalScreen {
  TerminalCell cells[PictureRows][PictureColumns];
  bool cursorShown = false;
  int cursorRow = 0, cursorColumn = 0;  // 0-based, meaningful also when hidden
  uint32_t border = 0;                  // the overscan colour, shown around the picture
  std::vector<std::string> links;       // the URLs the cells' links lead to
  // A line of the host's own (the find prompt): on the terminal's row below
  // the picture where it has one, else over the picture's last row shown.
  bool promptShown = false;
  TerminalCell prompt[PictureColumns];
};

// The text row that terminal row t shows when CRTC register 09h holds
// maxScanLine: the one under the middle of the 16 scan lines that t stands
// for, as the 400 lines of the display keep their place.
inline int TextRowShown(int terminalRow, uint8_t maxScanLine) {
  return (CellHeight * terminalRow + CellHeight / 2) / CellHeightOf(maxScanLine);
}

// Whether picture row holds anything but blanks in the border's colour.
bool RowHasInk(const TerminalScreen& picture, int row);

// One cell as it looks: the picture of the code in the attribute's colours
// through the attribute palette and the DAC. The blink bit shows nothing,
// or where blinking is switched off (brightBackgrounds) lights the background.
TerminalCell ComposeCell(uint16_t cell, const uint8_t* dac, ColourDepth depth,
                         bool brightBackgrounds = false);

// The screen as the machine shows it now.
void ComposeScreen(const Machine& machine, ColourDepth depth, TerminalScreen& picture);
