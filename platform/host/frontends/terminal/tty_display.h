// What every display on the controlling terminal shares, written once: the
// tty opened and refused where terminfo cannot place the cursor, raw mode,
// the key wait and the poll with the terminal's bytes decoded into the run's
// input queue, the bell, and the ending that hands the terminal back. A
// display on the tty says only how a picture goes out (Present, Finish),
// and, where it asks the terminal questions, what to do when it opens
// (Start) and which bytes are answers (Filter).
#pragma once
#include <string>

#include "platform/host/frontends/display.h"
#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/frontends/terminal/terminal_tty.h"

class TtyDisplay : public Display {
 public:
  // tty is shared by the displays that may be tried on it, and outlives
  // them; name is the display's, for the notes.
  TtyDisplay(TerminalTty& tty, const char* name) : tty_(tty), name_(name) {}

  bool Open(std::string& problem) final;
  bool Ready(std::string& problem) final;
  const char* name() const final { return name_; }
  ProgramOutput programOutput() const final;
  void Begin(Machine&, KeyPath& keys) final {
    keys_ = &keys;
    keys.SetHook(Hook());
  }
  void WaitForKeys(Machine& machine, KeyPath& keys) final;
  void PollKeys(Machine& machine, KeyPath& keys) final;
  void Bell() final;
  void End(Machine& machine, const RunEnding& ending) final;

 protected:
  // After the tty is open, its terminfo entry read and raw mode on: the
  // display's own questions; false with the reason it cannot show here.
  virtual bool Start(std::string& /*problem*/) { return true; }
  // Brings the terminal up to the machine's screen, or, for a display
  // whose output may wait (Busy), as far as it takes now; also from the
  // key wait and the poll.
  void Present(Machine& machine, KeyPath& keys) override = 0;
  // The display's output never blocks: it goes out as far as the terminal
  // takes it, at every chance (polls too); Busy while some waits, and the
  // key wait then wakes when the terminal takes more, to Present again.
  virtual bool Paced() const { return false; }
  virtual bool Busy() const { return false; }
  // How soon a picture held back (to keep a fade within the terminal's
  // bytes) is due: the key wait then wakes to Present it; -1 when none is.
  virtual int PresentDueInMs() const { return -1; }
  // Takes the terminal's answers out of bytes, leaving the keys.
  virtual void Filter(std::string& /*bytes*/) {}
  // A cursor report (the answer to CSI 6n) came, in the order they came.
  virtual void CursorReported(const CursorReport& /*report*/) {}
  // The display's layer in front of the program on the run's input (a find
  // prompt), or nullptr; what it keeps is shown at once.
  virtual InputHook* Hook() { return nullptr; }
  // Sends the bell's byte, or, where it cannot go out at once (inside an
  // image), keeps it for after.
  virtual void SendBell() { Send("\a"); }
  // The bytes of the ending, before the report: a normal end (exitCode 0)
  // leaves the terminal cleared, any other the last picture.
  virtual void Finish(Machine& machine, int exitCode, std::string& out) = 0;

  // Writes all of bytes, unless the terminal is gone.
  void Send(const std::string& bytes);
  // Decodes bytes (answers filtered out) into keys; true when keys went in.
  bool TakeBytes(const std::string& bytes, KeyPath& keys);
  // The terminal was resized since the last call; the resize is also
  // queued for the layers in front of the program.
  bool TakeResize();
  void MarkClosed() { closed_ = true; }
  bool closed() const { return closed_; }
  const TerminalCaps& caps() const { return caps_; }

  TerminalTty& tty_;

 private:
  const char* name_;
  TerminalCaps caps_;
  bool alternateScreen_ = false;  // the run is shown on the terminal's alternate screen
  TerminalInput input_;
  BellSpacing bell_;
  bool closed_ = false;
  KeyPath* keys_ = nullptr;  // the run's, from Begin to End
};
