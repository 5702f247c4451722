#include "platform/host/programs/file_picture.h"

#include <cstring>

#include "font/font_table.h"
#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/pc/machine.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/text_lines_png.h"
#include "platform/host/programs/picture_target.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/run/replacing_file.h"
#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"
#include "platform/run_time.h"
#include "platform/text_file.h"
#include "platform/video_bios.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

namespace {

// The procedure run on the emulated PC takes no arguments. The picture
// lives outside the run, since a stop ends the run by a long jump that
// skips the run's frames.
TextLinesPng* picture = nullptr;
std::FILE* pictureFile = nullptr;
std::string* pictureError = nullptr;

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
  for (int cell = 0; cell < LineCells; ++cell) cells[cell] = LowByte(ReadScreenCell((uint16_t)cell));
}

// Draws the lines the loader holds; a failure leaves its reason in *pictureError.
void DrawLoadedLines() {
  const Machine& machine = CurrentMachine();
  // A picture holds at least one row: a file without lines gives one blank one.
  int rows = TotalLines > 0 ? TotalLines : 1;
  if (!picture->Begin(pictureFile, rows, FontTable.bytes,
                      TextColourRgb(machine, BackgroundOf(PageAttribute)),
                      TextColourRgb(machine, ForegroundOf(PageAttribute)), *pictureError)) {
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
    if (!picture->AddLine(cells, length, *pictureError)) return;
  }
  picture->Finish(*pictureError);
}

// Draws the art's canvas, every row in its own colours.
void DrawArtRows() {
  const Machine& machine = CurrentMachine();
  const AnsiCanvas& canvas = *PageArt.canvas;
  int rows = canvas.rows > 0 ? canvas.rows : 1;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = TextColourRgb(machine, i);
  if (!picture->BeginCells(pictureFile, rows, FontTable.bytes, colours, *pictureError)) return;
  for (int r = 0; r < rows; ++r) {
    int count = r < canvas.rows ? canvas.width : 0;
    if (!picture->AddCells(CanvasRow(canvas, r), count, PageArt.iceColours, *pictureError)) return;
  }
  picture->Finish(*pictureError);
}

void LoadAndDraw() {
  StartRunTime();
  StartConsole();
  LoadLines(FileToView());
  if (PageArt.canvas) {
    DrawArtRows();
  } else {
    DrawLoadedLines();
  }
  FreeLines();
  EndProgram(0);
}

}  // namespace

int WriteFilePicture(const std::string& out, HostRun& run, int streamFd, ArtFile& art,
                     std::string& error) {
  // Caught before the temporary file is made, so that a signal always
  // finds it to remove (the run, on the virtual clock, catches none).
  CatchStopSignals();
  error.clear();
  const bool toStandardOutput = out == StandardStreamName;
  ReplacingFile target;
  if (!toStandardOutput && !target.Open(out, error)) return -1;
  if (streamFd >= 0 && ReadStream(streamFd, run) == StreamRead::Stopped) return BreakExitCode;
  ArtForRun forRun(run, false, art);
  TextLinesPng png;
  picture = &png;
  pictureFile = toStandardOutput ? stdout : target.file();
  pictureError = &error;
  // No keys: the loader asks for none.
  ScriptDisplay headless;
  int code = RunOnDisplay("quarven", {&headless}, run, LoadAndDraw);
  picture = nullptr;
  // Whatever the run got to, a stop leaves no picture (the target's
  // destructor removes the temporary file).
  if (StopRequested()) return BreakExitCode;
  if (!error.empty()) return -1;
  if (code != 0) return code;
  if (!toStandardOutput && !target.Commit(error)) return -1;
  return 0;
}
