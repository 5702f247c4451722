#include "platform/host/programs/held_lines.h"

#include <cstring>

#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/picture/glyph_unicode.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/run_time.h"
#include "platform/text_file.h"
#include "platform/video_bios.h"
#include "viewer/ansi_canvas.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

namespace {

// Line n as the page shows it on its row: the pager clears the row and
// writes the line through the console, which carries out BEL, BS and LF.
// What follows the line's first LF lands on the rows below it, which the
// next line's row clears, so it never shows on the page.
void ShowLineOnFirstRow(const StoredLine& line, uint16_t* cells) {
  const void* lineFeed = std::memchr(line.chars, LineFeedChar, line.length);
  uint8_t shown = lineFeed ? (uint8_t)((const uint8_t*)lineFeed - line.chars) : line.length;
  MoveCursor(1, 1);
  ClearToEndOfRow();
  WriteText(line.chars, shown);
  for (int cell = 0; cell < HeldLineCells; ++cell) cells[cell] = ReadScreenCell((uint16_t)cell);
}

void HandOnLines(HeldLinesReader& reader, std::string& error) {
  if (!reader.Begin({TotalLines, CurrentMachine(), false, false}, error)) return;
  TextAttribute = PageAttribute;
  uint16_t cells[HeldLineCells];
  for (int16_t n = 1; n <= TotalLines; ++n) {
    StoredLine line;
    GetStoredLine(n, line);
    ShowLineOnFirstRow(line, cells);
    if (!reader.Line(line.chars, line.length, cells, HeldLineCells, error)) return;
  }
  reader.Finish(error);
}

// The art's canvas (handed over as the file was opened), row by row.
void HandOnArt(HeldLinesReader& reader, std::string& error) {
  const AnsiCanvas& canvas = *PageArt.canvas;
  if (!reader.Begin({canvas.rows, CurrentMachine(), true, PageArt.iceColours}, error)) return;
  uint8_t chars[HeldLineCells];
  for (int32_t r = 0; r < canvas.rows; ++r) {
    const uint16_t* cells = CanvasRow(canvas, r);
    int length = 0;
    for (int c = 0; c < canvas.width; ++c) {
      chars[c] = (uint8_t)cells[c];
      if (!GlyphBlank(chars[c])) length = c + 1;
    }
    if (!reader.Line(chars, length, cells, canvas.width, error)) return;
  }
  reader.Finish(error);
}

// The run's procedure: the frames a stop's long jump drops hold nothing
// with a destructor; the reader lives in the caller's frame.
void LoadAndHandOn(HeldLinesReader& reader, std::string& error) {
  StartRunTime();
  StartConsole();
  LoadLines(FileToView());
  if (PageArt.canvas) {
    HandOnArt(reader, error);
  } else {
    HandOnLines(reader, error);
  }
  FreeLines();
  EndProgram(0);
}

}  // namespace

int ReadHeldLines(HostRun& run, HeldLinesReader& reader, std::string& error) {
  // No keys: the loader asks for none.
  ScriptDisplay headless;
  int code = RunOnDisplay("quarven", {&headless}, run, [&] { LoadAndHandOn(reader, error); });
  return error.empty() ? code : -1;
}
