/*
 * Runs the viewer from start to exit: prepares the screen and font behind a fade, loads and shows
 * the file, then restores text mode and ends the program.
 */
#include "viewer/program_run.h"

#include "effects/transitions.h"
#include "font/font_table.h"
#include "platform/console.h"
#include "platform/run_time.h"
#include "platform/system.h"
#include "platform/video_bios.h"
#include "viewer/line_table.h"
#include "viewer/pager.h"

static constexpr uint8_t NormalAttribute = 0x07;

String FileToView() {
  String name;
  name.length = SystemFileArgument(name.chars, sizeof name.chars);
  if (name.length == 0) name = MakeString("QUARVEN.NFO");
  return name;
}

void RunProgram() {
  StartRunTime();
  StartConsole();
  HideScreen(HideEffect::Fade);
  SelectDisplayPage(0);
  LoadUserFont(FontTable.bytes, GlyphCount, 0, 0, GlyphRows);
  HideCursor();
  ClearWindow();
  ShowScreen(ShowEffect::Fade);
  const String fileName = FileToView();
  LoadLines(fileName);
  ViewLines(fileName);
  HideScreen(HideEffect::Fade);
  SetTextMode();
  // The pager fetches lines from these blocks for each page, so they are released only after
  // ViewLines returns.
  FreeLines();
  TextAttribute = NormalAttribute;
  ClearWindow();
  ShowCursor();
  EndProgram(0);
}
