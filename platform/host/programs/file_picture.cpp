#include "platform/host/programs/file_picture.h"

#include <cstring>

#include "font/font_table.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/pc/machine.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/text_lines_png.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/run_time.h"
#include "platform/text_file.h"
#include "platform/video_bios.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

namespace {

// Line n as the page shows it on its row: the pager clears the row and
// writes the line through the console, which carries out BEL, BS and LF.
// What follows the line's first LF lands on the rows below it, which the
// next line's row clears, so it never shows on the page.
void ShowLineOnFirstRow(int16_t n, uint8_t* cells) {
  StoredLine line;
  GetStoredLine(n, line);
  const void* lineFeed = std::memchr(line.chars, LineFeedChar, line.length);
  uint8_t shown = lineFeed ? (uint8_t)((const uint8_t*)lineFeed - line.chars) : line.length;
  MoveCursor(1, 1);
  ClearToEndOfRow();
  WriteText(line.chars, shown);
  for (int cell = 0; cell < LineCells; ++cell)
    cells[cell] = LowByte(ReadScreenCell((uint16_t)cell));
}

// Draws the lines the loader holds to out; a failure leaves its reason in error.
void DrawLoadedLines(TextLinesPng& picture, std::FILE* out, std::string& error) {
  const Machine& machine = CurrentMachine();
  // A picture holds at least one row: a file without lines gives one blank one.
  int rows = TotalLines > 0 ? TotalLines : 1;
  if (!picture.Begin(out, rows, FontTable.bytes,
                     TextColourRgb(machine, BackgroundOf(PageAttribute)),
                     TextColourRgb(machine, ForegroundOf(PageAttribute)), error)) {
    return;
  }
  TextAttribute = PageAttribute;
  uint8_t cells[LineCells];
  for (int16_t n = 1; n <= rows; ++n) {
    int length = 0;
    if (n <= TotalLines) {
      ShowLineOnFirstRow(n, cells);
      length = LineCells;
    }
    if (!picture.AddLine(cells, length, error)) return;
  }
  picture.Finish(error);
}

// Draws the art's canvas whole, every row in its own colours.
void DrawArtRows(TextLinesPng& picture, std::FILE* out, std::string& error) {
  const Machine& machine = CurrentMachine();
  const AnsiCanvas& canvas = *PageArt.canvas;
  int rows = canvas.rows > 0 ? canvas.rows : 1;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = TextColourRgb(machine, i);
  if (!picture.BeginCells(out, rows, FontTable.bytes, colours, error)) return;
  for (int r = 0; r < rows; ++r) {
    int count = r < canvas.rows ? canvas.width : 0;
    if (!picture.AddCells(CanvasRow(canvas, r), count, PageArt.iceColours, error)) return;
  }
  picture.Finish(error);
}

// The run's procedure: the frames a stop's long jump drops hold nothing
// with a destructor; the picture lives in the writer's frame.
void LoadAndDraw(TextLinesPng& picture, std::FILE* out, std::string& error) {
  StartRunTime();
  StartConsole();
  LoadLines(FileToView());
  // ANSI art (art_file.h, handed over as the file was opened) is drawn
  // from its canvas.
  if (PageArt.canvas) {
    DrawArtRows(picture, out, error);
  } else {
    DrawLoadedLines(picture, out, error);
  }
  FreeLines();
  EndProgram(0);
}

class FilePictureWriter : public OutputWriter {
 public:
  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    TextLinesPng png;
    // No keys: the loader asks for none.
    ScriptDisplay headless;
    int code = RunOnDisplay("quarven", {&headless}, run, [&] { LoadAndDraw(png, out, error); });
    return error.empty() ? code : -1;
  }
};

}  // namespace

std::unique_ptr<OutputWriter> MakeFilePictureWriter(const ViewerCommandLine&) {
  return std::make_unique<FilePictureWriter>();
}
