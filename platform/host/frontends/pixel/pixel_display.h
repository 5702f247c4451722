// What every display that draws the adapter's dots shares (the SDL window,
// the GDI window, the web page): the raster and when it is presented, the
// wheel, the key wait that sleeps until an event or the next blink phase,
// and the host's own acts around the program: the find prompt, a
// selection copied as text, links followed, another file opened.
// A display gives only how to open, how to put the raster's dots on its
// screen and how to take its events; what it can do beyond (a clipboard,
// an opener, a file dialog) it gives by overriding those hooks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/finding/links.h"
#include "platform/host/finding/page_find.h"
#include "platform/host/frontends/display.h"
#include "platform/host/frontends/present_gate.h"
#include "platform/host/keys/wheel_notches.h"
#include "platform/host/picture/raster.h"

// The exit code with which a run ends when the display starts another.
constexpr uint8_t ReplacedExitCode = 255;

class PixelDisplay : public Display {
 public:
  void Begin(Machine& machine, KeyPath& keys) override;
  // Presents once for each frame begun and whenever anything was drawn,
  // at the retrace waits.
  void Present(Machine& machine, KeyPath& keys) override;
  // Sleeps in the display's events until a key comes, presenting as the
  // blink phases change (no longer than an event where nothing blinks).
  void WaitForKeys(Machine& machine, KeyPath& keys) override;
  void PollKeys(Machine&, KeyPath& keys) override { TakeEvents(keys, 0); }
  void End(Machine& machine, const RunEnding& ending) override;

  // What the find looks through (the program's lines); none: '/' is the
  // program's.
  void SetHeldLines(const HeldLines* lines) { lines_ = lines; }
  // The file a run ended for (dropped, or chosen in the file dialog), to
  // run on next; empty when none. Taken once.
  std::string TakeNextFile();

 protected:
  static constexpr int UntilAnEvent = -1;

  // Puts raster() on the screen; fresh when it holds a new picture, else
  // the screen is to be drawn again (exposed, resized).
  virtual void PutDots(bool fresh) = 0;
  // Takes the display's events, waiting up to waitMs (or UntilAnEvent) for
  // the first; keys go to Key, the pointer to Press, Drag and Release.
  virtual void TakeEvents(KeyPath& keys, int waitMs) = 0;
  // The longest a key wait sleeps at once (where the wait sees no stop).
  virtual int LongestWaitMs() const { return UntilAnEvent; }
  // Just before a key wait sleeps, the picture presented.
  virtual void BeforeSleep(Machine&, KeyPath&) {}
  // The selection's text, UTF-8, for the clipboard or (primary) for the
  // selection that a middle click pastes.
  virtual void CopyText(const std::string& /*utf8*/, bool /*primary*/) {}
  // The pointer is over a link, or left it.
  virtual void PointAtLink(bool /*onLink*/) {}
  // Opens an openable link (OpenableLink) with the desktop's opener.
  virtual void OpenLink(const std::string& /*url*/) {}
  // The file dialog: the path chosen, or empty.
  virtual std::string AskForFile() { return ""; }

  // For the displays' events:
  // A key of the PC keyboard: to the find prompt or its next match, else
  // to the program. shift: Shift was held (Shift+F3).
  void Key(KeyPath& keys, uint16_t code, bool shift = false);
  // A scroll of notches (positive: away from the user), as Up or Down.
  void Wheel(KeyPath& keys, float notches);
  void Redraw() { stale_ = true; }
  // The cell under a point of a window of width x height pixels that
  // places the picture by window_layout.h; false outside the picture, but
  // while the button is held, when the nearest cell is taken, so that a
  // drag past an edge selects up to it.
  bool CellAt(int x, int y, int width, int height, int& row, int& column) const;
  // The mouse's button pressed (clicks: 1, 2 for a word, 3 for a line),
  // moved with it down, and let go; the pointer moved without it.
  void Press(int row, int column, int clicks);
  void Drag(int row, int column);
  void Release(int row, int column);
  void Hover(int row, int column);
  // Ctrl+Shift+C or Ctrl+Insert: the selection to the clipboard.
  void Copy();
  // Ctrl+O: the file dialog, then a run on what was chosen.
  void OpenFile(KeyPath& keys);
  // The run ends, and the next is on path.
  void Replace(KeyPath& keys, const std::string& path);

  // The screen as it stands, everything that blinks shown (a last picture).
  void DrawSteady(Machine& machine) { Draw(machine, SteadyPhase); }
  const Raster& raster() const { return raster_; }
  // A run on another file follows this one.
  bool nextFileWaits() const { return !nextFile_.empty(); }
  bool drawn() const { return drawn_; }
  // The find prompt's line as shown, empty while it is closed.
  std::string PromptLine() const { return prompt_.open() ? prompt_.Line() : ""; }
  // The selection's text as the clipboard would take it.
  std::string SelectedText() const;

 private:
  struct Cell {
    int row = 0, column = 0;
  };
  void Draw(Machine& machine, BlinkPhase phase);
  bool Blinks(Machine& machine);
  void UpdateMarks();
  void PromptKey(KeyPath& keys, uint16_t code);
  void Show(KeyPath& keys, const PageFind::Match& match);
  int Rows() const;
  bool Blank(int row, int column) const;
  // The selection's first and last cell, in reading order, widened to
  // words or lines as it was begun.
  void Bounds(Cell& first, Cell& last) const;

  Machine* machine_ = nullptr;  // during a run
  Raster raster_;
  Raster probe_;  // for Blinks
  uint64_t blinkCheckedChanges_ = UINT64_MAX;
  bool blinks_ = true;
  bool drawn_ = false;  // the raster holds a picture
  bool stale_ = false;  // the screen is to be drawn again, the picture unchanged
  PresentGate presented_;
  WheelNotches wheel_;

  const HeldLines* lines_ = nullptr;
  FindPrompt prompt_;
  PageFind find_;

  bool pressed_ = false, dragged_ = false, selecting_ = false;
  int clicks_ = 1;
  Cell anchor_, point_;
  Link hovered_;  // length 0: none
  int hoveredRow_ = -1;

  std::string nextFile_;
};
