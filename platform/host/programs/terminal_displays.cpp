#include "platform/host/programs/terminal_displays.h"

#include "platform/host/frontends/terminal/kitty/kitty_display.h"
#include "platform/host/frontends/terminal/sixel/sixel_display.h"
#include "platform/host/frontends/terminal/terminal_display.h"

namespace {

template <typename Kind>
std::unique_ptr<Display> Make(TerminalTty& tty) {
  return std::make_unique<Kind>(tty);
}

// The picture displays for --pixels, best first: the first the terminal
// answers for is used. A new one is one line here.
constexpr std::unique_ptr<Display> (*PictureDisplays[])(TerminalTty&) = {
    Make<KittyDisplay>,
    Make<SixelDisplay>,
};

}  // namespace

TerminalDisplays::TerminalDisplays() : text_(tty_) {}

TerminalDisplays::~TerminalDisplays() = default;

std::vector<Display*> TerminalDisplays::Choice(bool pixels, LinkChoice links) {
  std::vector<Display*> choice;
  if (pixels) {
    // Made only when asked for: each holds the adapter's picture, which
    // the text cells never need.
    if (pictures_.empty()) {
      for (auto make : PictureDisplays) pictures_.push_back(make(tty_));
    }
    for (const auto& display : pictures_) choice.push_back(display.get());
  }
  text_.ShowLinks(links);
  choice.push_back(&text_);
  return choice;
}
