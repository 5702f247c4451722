// What went wrong, shown where a user started from a file manager looks:
// standard error goes nowhere there, so the window program copies what it
// writes there and shows it in a message box as well.
#pragma once
#include <SDL.h>

#include <cstdio>
#include <string>

// While it lives, stderr is a stream that writes through to the original
// at once and keeps a copy of the lines; the original comes back after.
class StderrCopy {
 public:
  StderrCopy();
  ~StderrCopy();
  StderrCopy(const StderrCopy&) = delete;
  StderrCopy& operator=(const StderrCopy&) = delete;
  // The lines written since the last call that begin with prefix.
  std::string TakeLines(const std::string& prefix);

 private:
  std::FILE* original_;
  std::string written_;
};

// Whether a user may read standard error: it is a terminal.
bool StderrIsSeen();

// An error box titled title with text over parent (or none); false where
// no box could be shown.
bool ShowErrorBox(const char* title, const std::string& text, SDL_Window* parent);
