// quarven --thumbnail SIZE FILE OUT.png, for file managers: the viewer's
// first page as the screen shows it once the opening fade is done (the
// title bar over the first 23 lines, in the built-in font with 9-dot
// cells), scaled by area averaging to fit SIZE x SIZE with the 4:3 of the
// monitor.
#pragma once
#include <memory>

// Declared only: the option table includes this header for the sizes.
class OutputWriter;
struct ViewerCommandLine;

// The sizes file managers ask for run from 128 to 1024 ("xx-large").
constexpr int MinThumbnailSize = 1, MaxThumbnailSize = 1024;

struct ThumbnailSize {
  int width, height;
};
// The largest 4:3 picture within size x size (rounded, at least 1x1).
ThumbnailSize FitThumbnail(int size);

// Runs the viewer on the file the run names, on an emulated PC of its own
// and the virtual clock, up to its first wait for a key, and writes that
// screen.
std::unique_ptr<OutputWriter> MakeThumbnailWriter(const ViewerCommandLine& line);
