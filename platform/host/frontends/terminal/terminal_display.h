// The terminal display: shows the emulated screen on the controlling
// terminal and feeds the emulated keyboard from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_input.h"
#include "platform/host/frontends/terminal/terminal_presenter.h"
#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/pc/machine.h"

// Colour depth from the environment (COLORTERM); what the terminal can do
// from TERM and its terminfo entry.
ColourDepth ColourDepthFromEnvironment();
TerminalAbilities TerminalAbilitiesFor(const TerminalCaps& caps);

class TerminalDisplay : public Frontend {
 public:
  TerminalDisplay(TerminalTty& tty, ColourDepth depth, TerminalAbilities abilities);

  // The bytes each character code goes out as (UTF-8 unless told).
  void UseGlyphs(const GlyphEncoding& glyphs);

  void Waiting(Machine& machine) override;
  void NeedKey(Machine& machine) override;
  void PollKeys(Machine& machine) override;
  void Beep(Machine& machine) override;

  // The run has ended with exitCode: a normal end leaves the terminal
  // cleared with the cursor at the top left, any other the last picture
  // with the cursor where the emulated one stands and, after it, report.
  // The terminal then gets its mode back.
  void Finish(Machine& machine, int exitCode, const std::string& report);
  // Row 25 held something during the run that a terminal of 24 rows did not show.
  bool unshownRowInked() const { return unshownRowInked_; }

 private:
  void Present(Machine& machine, bool evenIfUnchanged);
  void CheckSize();
  void Send(const std::string& bytes);

  TerminalTty& tty_;
  GlyphEncoding glyphs_ = GlyphEncoding::Utf8();
  TerminalPresenter presenter_;
  TerminalInput input_;
  BellSpacing bell_;
  TerminalPicture picture_;
  std::string out_;
  bool sizeKnown_ = false, fits_ = true;
  bool closed_ = false;
  uint64_t presentedChanges_ = 0;
  bool presented_ = false;
  bool unshownRowInked_ = false;
};
