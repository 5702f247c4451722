/*
 * Answers a find from the canvas rows when there is a canvas, else from the line table.
 */
#include "platform/host/programs/run_held_lines.h"

#include "viewer/ansi_canvas.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"

int RunHeldLines::total() const { return PageArt.canvas ? PageArt.canvas->rows : TotalLines; }

int RunHeldLines::top() const { return TopLine; }

std::string RunHeldLines::line(int n) const {
  // Lines count from 1, canvas rows from 0.
  if (n < 1 || n > total()) return "";
  std::string text;
  if (PageArt.canvas) {
    const uint16_t* cells = CanvasRow(*PageArt.canvas, n - 1);
    // Keeps the low byte of each cell: 0x0741 gives 41h, 'A'.
    for (int c = 0; c < PageArt.canvas->width; ++c) text.push_back((char)(uint8_t)cells[c]);
    return text;
  }
  StoredLine stored;
  GetStoredLine((int16_t)n, stored);
  return std::string((const char*)stored.chars, stored.length);
}
