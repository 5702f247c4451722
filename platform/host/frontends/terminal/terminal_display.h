// The terminal's text display: the emulated screen as the terminal's own
// character cells, on the tty base.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/frontends/terminal/repeat_probe.h"
#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_find.h"
#include "platform/host/frontends/terminal/terminal_links.h"
#include "platform/host/frontends/terminal/terminal_presenter.h"
#include "platform/host/frontends/terminal/tty_display.h"

// What the terminal can do from TERM and its terminfo entry.
TerminalAbilities TerminalAbilitiesFor(const TerminalCaps& caps);

// The emulated screen as text cells on the controlling terminal.
class TerminalDisplay : public TtyDisplay {
 public:
  explicit TerminalDisplay(TerminalTty& tty) : TtyDisplay(tty, "text") {}
  // Whether the links of the page go out as hyperlinks (Auto: where the
  // terminal is known to show them); before the run.
  void ShowLinks(LinkChoice choice) { linkChoice_ = choice; }
  // The lines a find looks in ("/" opens its prompt); none: no find.
  void FindIn(const HeldLines* lines) { find_.UseLines(lines); }
  // Where row 25 held something during the run that a terminal of 24 rows
  // did not show.
  std::string NoteAfterRun() const override;

 private:
  bool Start(std::string& problem) override;
  void Present(Machine& machine, KeyPath& keys) override;
  InputHook* Hook() override { return &find_; }
  void CursorReported(const CursorReport& report) override;
  void ShowFind();
  void Finish(Machine& machine, int exitCode, std::string& out) override;

  void CheckSize();

  GlyphEncoding glyphs_ = GlyphEncoding::Utf8();
  std::unique_ptr<TerminalPresenter> presenter_;
  TerminalScreen picture_;
  std::string out_;
  bool sizeKnown_ = false, fits_ = true;
  uint64_t presentedChanges_ = 0;
  bool presented_ = false;
  bool unshownRowInked_ = false;
  LinkChoice linkChoice_ = LinkChoice::Auto;
  bool links_ = false;
  TerminalFind find_;
  RepeatProbe probe_;
};

// Marks the cells of the links each row of picture shows, in picture.links.
void MarkLinks(TerminalScreen& picture);
