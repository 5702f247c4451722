// The displays a run in the terminal may take, in the order they are tried:
// with --pixels the picture displays, then the text cells, all on one tty.
#pragma once
#include <memory>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/frontends/terminal/terminal_display.h"
#include "platform/host/frontends/terminal/terminal_tty.h"

class TerminalDisplays {
 public:
  TerminalDisplays();
  ~TerminalDisplays();
  // The choice for RunOnDisplay; pixels: the adapter's picture is wanted;
  // links: whether the text display makes hyperlinks.
  std::vector<Display*> Choice(bool pixels, LinkChoice links = LinkChoice::Auto);
  // The lines the text display's find looks in; without them it has none.
  void FindIn(const HeldLines* lines) { text_.FindIn(lines); }

 private:
  TerminalTty tty_;
  std::vector<std::unique_ptr<Display>> pictures_;
  TerminalDisplay text_;
};
