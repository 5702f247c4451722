// The thumbnail's picture, for quarven --thumbnail and for Explorer's
// thumbnail handler alike: the viewer's first page as the screen shows it
// once the opening fade is done (the title bar over the first 23 lines, in
// the built-in font with 9-dot cells), scaled by area averaging to fit
// SIZE x SIZE with the 4:3 of the monitor.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/run/host_system.h"

struct ThumbnailSize {
  int width, height;
};
// The largest 4:3 picture within size x size (rounded, at least 1x1).
ThumbnailSize FitThumbnail(int size);

// Runs the viewer on the file run names (or holds in memory), on an
// emulated PC of its own and the virtual clock, up to its first wait for a
// key, and gives that screen as fit.width x fit.height pixels of
// 0x00RRGGBB, row by row. Returns the program's exit code; pixels stay
// empty where the run ended before the page stood (a run-time error, a
// stop).
int DrawThumbnail(HostRun& run, int size, std::vector<uint32_t>& pixels, ThumbnailSize& fit);
