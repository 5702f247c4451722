// The picture a VGA monitor shows of the emulated adapter in colour text
// mode: 720x400 dots, 80 cells of 9 dots a row, rows as tall as CRTC
// register 09h makes them, colours through the attribute palette and the DAC.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/pc/machine.h"
#include "platform/host/picture/cell_dots.h"
#include "platform/host/picture/picture_size.h"

constexpr int TextColours = 16;

// Blink phases from the frame counter, at the VGA's rates: blinking
// characters show their foreground for 16 frames and hide it for 16; the
// cursor shows for 8 frames and hides for 8.
struct BlinkPhase {
  bool characters = true;  // foreground of attribute-bit-7 cells visible
  bool cursor = true;      // cursor drawn
};
BlinkPhase BlinkPhaseAt(uint64_t frame);
// The first frame after `frame` where the cursor's phase changes, the
// fastest blink: a wait for a key wakes then to show it.
uint64_t NextCursorPhaseFrame(uint64_t frame);
// Reads the clock: the whole milliseconds (at least 1) until the cursor's
// phase changes next, the longest a key wait sleeps without presenting.
int MsToNextCursorPhase(Clock& clock);
// The phase for still pictures (traces, PNG files): everything visible, so
// the same state always gives the same picture.
constexpr BlinkPhase SteadyPhase = {true, true};

// A text colour (0-15) as the display shows it now: a 0x00RRGGBB pixel.
uint32_t TextColourRgb(const Machine& machine, int textColour);

// What a display marks over the machine's cells: its selection, a word
// found, the link under the pointer.
enum class CellMark : uint8_t { None, Selected, Found, Link };
struct MarkedCells {
  int row = 0, first = 0, length = 0;  // screen row, first column, columns
  CellMark mark = CellMark::None;
};

// The picture is kept as the text colour (0-15) of every dot and the 16
// colours the DAC gives them now, so that a palette change costs no redrawing
// of the dots; displays turn lines into pixels as they copy them.
class Raster {
 public:
  Raster();

  // Draws the machine's display as it is now; returns whether the picture
  // differs from the one drawn before (the first call always does).
  bool Draw(const Machine& machine, BlinkPhase phase);

  // Marks drawn over the cells from the next Draw on: a selection and a
  // word found in their colours (black on light grey, black on yellow), a
  // link underlined in its own.
  void SetMarks(std::vector<MarkedCells> marks) { marks_ = std::move(marks); }
  // A row of the host's (a prompt) shown in place of screen row row: its
  // code page 437 characters from column 0 in attribute, blanks beyond;
  // row -1 for none.
  void SetHostRow(int row, const std::string& cells, uint8_t attribute) {
    hostRow_ = row;
    hostCells_ = cells;
    hostAttribute_ = attribute;
  }

  // Line y (0-399) as 720 pixels of 0x00RRGGBB.
  void ColourLine(int y, uint32_t* out) const;
  // The whole picture, PictureWidth x PictureHeight pixels, row by row.
  const uint32_t* pixels() const;
  // The text colour of every dot, row by row.
  const uint8_t* dots() const { return dots_.data(); }
  const uint32_t* colours() const { return colours_; }
  // The overscan colour, shown around the picture.
  uint32_t border() const { return colours_[OverscanColour]; }

 private:
  void DrawRow(const Machine& machine, int row, int top, int height, bool blinkOn);
  void DrawCursor(const Machine& machine, int height);
  void MarksOfRow(int row, CellMark* marks) const;

  std::vector<uint8_t> dots_, previousDots_;
  uint32_t colours_[TextColours] = {};
  mutable std::vector<uint32_t> pixels_;  // made from the dots when asked for
  mutable bool pixelsMade_ = false;
  bool drawn_ = false;
  std::vector<MarkedCells> marks_;
  int hostRow_ = -1;
  std::string hostCells_;
  uint8_t hostAttribute_ = 0;
};
