#include "platform/host/programs/file_picture.h"

#include "font/font_table.h"
#include "platform/console.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/pc/machine.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/text_lines_png.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/run_time.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"
#include "viewer/program_run.h"

namespace {

// The procedure run on the emulated PC takes no arguments. The picture lives
// in WriteFilePicture, outside the run, so that an end of the run that
// leaves the procedure midway (a signal) still removes an unfinished file.
const std::string* picturePath = nullptr;
std::string* pictureError = nullptr;
TextLinesPng* picture = nullptr;

// Draws the lines the loader holds; a failure leaves its reason in *pictureError.
void DrawLoadedLines() {
  const Machine& machine = CurrentMachine();
  TextLinesPng& png = *picture;
  // A picture holds at least one row: a file without lines gives one blank one.
  int rows = TotalLines > 0 ? TotalLines : 1;
  if (!png.Begin(*picturePath, rows, FontTable.bytes,
                 DacColour(machine, AttributePalette[(PageAttribute >> 4) & 7]),
                 DacColour(machine, AttributePalette[PageAttribute & 15]), *pictureError)) {
    return;
  }
  StoredLine line;
  line.length = 0;
  for (int16_t n = 1; n <= rows; ++n) {
    if (n <= TotalLines) GetStoredLine(n, line);
    if (!png.AddLine(line.chars, line.length, *pictureError)) return;
  }
  png.Finish(*pictureError);
}

void LoadAndDraw() {
  StartRunTime();
  StartConsole();
  LoadLines(FileToView());
  DrawLoadedLines();
  FreeLines();
  EndProgram(0);
}

}  // namespace

int WriteFilePicture(const std::string& path, HostRun& run, std::string& error) {
  // No keys: the loader asks for none.
  ScriptDisplay headless;
  TextLinesPng png;
  picturePath = &path;
  pictureError = &error;
  picture = &png;
  error.clear();
  int code = RunOnDisplay("quarven", {&headless}, run, LoadAndDraw);
  picture = nullptr;
  if (!error.empty()) return -1;
  return code;
}
