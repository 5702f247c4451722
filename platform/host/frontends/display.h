// The one contract of every display a run is shown on: the terminal's text
// and pictures, the window, the web page, and the script that traces and
// tests drive. The machine reaches its display only through this (joined by
// display_link.h), between its services. A display gives its input to the
// program only as events on the run's queue (keys/key_path.h): keys, a
// break, the display lost, an end, a resize. It never ends a run itself: it
// queues the end, and the machine takes it once the display has returned.
#pragma once
#include <string>

#include "platform/host/keys/key_path.h"
#include "platform/host/pc/machine.h"

// Where the program's standard output goes while a run is shown.
enum class ProgramOutput {
  Kept,         // only kept for the caller, who shows it (a page, a trace)
  Echoed,       // written to standard output as it comes (the display is elsewhere)
  AfterTheRun,  // given to End, to go out after the last picture (it would land on it)
};

enum class ClockKind { Real, Virtual };

// How a run ended, for the display's last picture.
struct RunEnding {
  int exitCode = 0;    // 0: a normal end
  std::string report;  // the program's standard output, where ProgramOutput::AfterTheRun
};

class Display {
 public:
  virtual ~Display() = default;

  // Opens what the display shows on; false with the reason when it cannot,
  // one line that says what is wrong and what to do. Nothing is shown yet.
  virtual bool Open(std::string& problem) = 0;
  // What Open would refuse, found without showing anything or taking the
  // terminal's mode: for a program that looks before it reads a stream for
  // the run. Open still decides.
  virtual bool Ready(std::string& /*problem*/) { return true; }
  // How the display is named in a note when a later one stood in for it.
  virtual const char* name() const = 0;
  virtual ClockKind clockKind() const { return ClockKind::Real; }
  virtual ProgramOutput programOutput() const { return ProgramOutput::Echoed; }

  // The run begins on machine, with the machine made current.
  virtual void Begin(Machine&, KeyPath&) {}
  // The program is about to wait (a retrace, the BIOS wait): show the screen.
  virtual void Present(Machine&, KeyPath&) {}
  // The program asks for a key and none is queued: wait for input and queue
  // what comes on keys (a key, a break, the end of the run), or return on a
  // signal (the machine then takes the stop).
  virtual void WaitForKeys(Machine&, KeyPath&) = 0;
  // The program looks for a key: queue what has come, without waiting.
  virtual void PollKeys(Machine&, KeyPath&) {}
  // The program rang the bell.
  virtual void Bell() {}
  // The run has ended: the last picture, and what the display took handed
  // back (the terminal's modes, the window closed or kept).
  virtual void End(Machine&, const RunEnding&) {}
  // What the run's user is to be told once it has ended, in one line
  // without the program's name; empty for nothing.
  virtual std::string NoteAfterRun() const { return ""; }
};
