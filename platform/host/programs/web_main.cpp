// quarven on a web page: each run is the whole program in the emulated
// machine on the real clock, in the page's file folder, with the adapter's
// picture on the page's canvas. The page (page.js) starts runs one at a time.
#include <emscripten.h>

#include <string>

#include "platform/console.h"
#include "platform/host/frontends/web/web_display.h"
#include "platform/host/picture/picture_size.h"
#include "platform/host/picture/window_layout.h"
#include "platform/host/programs/art_file.h"
#include "platform/host/programs/load_shortfall.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/viewer_lines.h"
#include "platform/host/run/host_system.h"
#include "viewer/line_table.h"
#include "viewer/program_run.h"

namespace {

// What the page says after a run of the file of that name, where it
// applies: why fewer lines were shown than the file holds, how the file was
// read where that was not as DOS reads it, and the lines wider than 80 columns.
std::string Notes(const std::string& name, const HostRun& run) {
  std::string notes;
  LoadShortfall shortfall = ShortfallOfLastLoad(run);
  if (shortfall.cut != LoadShortfall::Cut::None) {
    notes += name + ": only its first " + std::to_string(shortfall.lines) + " lines were read: " +
             (shortfall.cut == LoadShortfall::Cut::TableFull ? "the viewer holds no more. "
                                                             : "memory ran out. ");
  }
  if (shortfall.lineFeedsOnly) {
    notes +=
        name + ": its lines end in LF without CR, so it was read as one line, as DOS reads it. ";
  }
  if (shortfall.notOpened) return notes;
  for (const std::string& note :
       {ReadingNote(run.savedText(), false), WideLinesNote(run.savedText())}) {
    if (!note.empty()) notes += name + ": " + note + ". ";
  }
  return notes;
}

}  // namespace

// The numbers the page draws and speaks by, from the program's own tables:
// the picture's dots, the height of its 4:3 area at one dot a pixel across,
// the longest file name a run takes and the exit code of a break. JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFacts() {
  static const std::string facts = "{\"width\":" + std::to_string(PictureWidth) +
                                   ",\"height\":" + std::to_string(PictureHeight) +
                                   ",\"stretchedHeight\":" + std::to_string(StretchedHeight) +
                                   ",\"nameBytes\":" + std::to_string(MaxFileArgumentLength) +
                                   ",\"breakExitCode\":" + std::to_string(BreakExitCode) + "}";
  return facts.c_str();
}

// The run has read its file: what the page's bar says of it beside its name.
EM_JS(void, PageRead, (const char* caption, const char* reading),
      { Module.page.read(UTF8ToString(caption), UTF8ToString(reading)); });

// The run ended, writing output on standard output, with notes for the
// page to show (its exit code is WebRun's result).
EM_JS(void, PageEnded, (const char* output, int size, const char* notes),
      { Module.page.ended(UTF8ToString(output, size), UTF8ToString(notes)); });

// A run on the file of that name in the current folder ("" for the
// program's own QUARVEN.NFO); returns its exit code.
extern "C" EMSCRIPTEN_KEEPALIVE int WebRun(const char* file) {
  WebDisplay page;
  ViewerLines lines;
  page.SetHeldLines(&lines);
  HostRun run;
  run.fileArgument = file;
  ArtFile art;
  ArtForRun forRun(run, art);
  run.onFileRead = [&](HostRun& opened) {
    PageRead(ArtCaption(art).c_str(), ReadingNote(opened.savedText(), false).c_str());
  };
  int code = RunOnDisplay("quarven", {&page}, run, RunProgram);
  std::string notes;
  if (art.shown()) {
    for (const std::string& note : ArtNotes(art)) notes += std::string(file) + ": " + note + ". ";
  } else {
    notes = Notes(file, run);
  }
  PageEnded(run.standardOutput.data(), (int)run.standardOutput.size(), notes.c_str());
  return code;
}
