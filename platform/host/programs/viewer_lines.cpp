/*
 * Gives find the text on show: while PageArt has a canvas, both the count and the lines come from
 * its rows, otherwise from the stored lines.
 */
#include "platform/host/programs/viewer_lines.h"

#include "viewer/ansi_canvas.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"

int ViewerLines::total() const { return PageArt.canvas ? PageArt.canvas->rows : TotalLines; }

// Before the first page TopLine is not yet set: the page opens on line 1.
int ViewerLines::top() const { return TopLine < 1 ? 1 : TopLine; }

// Lines count from 1, canvas rows from 0; out of range gives "".
std::string ViewerLines::line(int n) const {
  if (n < 1 || n > total()) return "";
  if (PageArt.canvas) {
    const AnsiCanvas& canvas = *PageArt.canvas;
    const uint16_t* cells = CanvasRow(canvas, n - 1);
    std::string row;
    // Keeps the character, drops the high byte: 0x1F41 becomes 'A'.
    for (int c = 0; c < canvas.width; ++c) row += (char)(uint8_t)cells[c];
    return row;
  }
  StoredLine stored;
  GetStoredLine((int16_t)n, stored);
  return std::string(reinterpret_cast<const char*>(stored.chars), stored.length);
}
