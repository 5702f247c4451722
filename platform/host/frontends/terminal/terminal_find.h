// Finding a word in the terminal: a layer in front of the program on the
// run's input (an InputHook). "/" opens a one-line prompt; Enter finds the
// next line holding the word and moves the program there with its own
// keys; n and F3 find the next match, N and Shift+F3 the one before; Esc
// leaves the prompt, never the viewer. Keys the prompt does not take (the
// cursor keys, Ctrl+C's page down) close it and reach the program as ever.
#pragma once
#include <string>

#include "platform/host/finding/page_find.h"
#include "platform/host/keys/key_path.h"

class TerminalFind : public InputHook {
 public:
  // lines: what the run holds; nullptr leaves every key to the program.
  void UseLines(const HeldLines* lines) { lines_ = lines; }

  bool Intercept(const InputEvent& event, KeyPath& keys) override;

  // What the display shows: the prompt's line while it is open, and the
  // match while the page stands where it was brought.
  bool promptOpen() const { return prompt_.open(); }
  std::string promptLine() const { return prompt_.Line(); }
  bool MatchShown(PageFind::Match& match) const;
  // Whether what it shows changed since the last call.
  bool TakeChange() {
    bool changed = changed_;
    changed_ = false;
    return changed;
  }

 private:
  bool Prompted(uint16_t key, KeyPath& keys);
  void Show(const PageFind::Match& match, KeyPath& keys);

  const HeldLines* lines_ = nullptr;
  PageFind find_;
  FindPrompt prompt_;
  bool changed_ = false;
};
