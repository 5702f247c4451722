// Scrolling sixel pictures in the terminal: which terminals move the
// images with their text inside a scroll region (DECSTBM, then SU or SD),
// known from what they say of themselves; and, between two pictures, the
// scroll of whole cell rows that leaves the most of the new one already in
// place, with what the terminal shows after it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/frontends/terminal/sixel/sixel_image.h"
#include "platform/host/frontends/terminal/sixel/sixel_terminal.h"

// Whether the terminal is one known to move sixel images with its text,
// exactly, in a scroll region, in both directions, and to show the same
// after a redraw of its window. A terminal not in the table (or that gives
// no answer to tell it by) is taken not to.
bool ScrollsImagesInRegion(const SixelTerminal& terminal);

// A scroll of the screen's cell rows top to bottom (from 0, inclusive) by
// rows: up (SU) where positive, down (SD) where negative; none where 0.
struct RegionScroll {
  int top = 0, bottom = 0;
  int rows = 0;
};

// What a dot of `after` holds where the terminal's picture is not known
// (rows a scroll left blank, or moved in part): never a colour.
constexpr uint8_t UnknownDot = 0xFF;

// The scroll of the terminal's picture, shown (PictureWidth x PictureHeight
// dots, as placed by at), that leaves the least to draw for now in bands of
// cell rows of cellHeight pixels (rows, and images), each moved row landing
// exactly where now has the same dots; the last of the screen's rows is never in it (an image at
// the cursor there would scroll the screen). `after` gets what the terminal shows once scrolled;
// none (rows 0) where no scroll saves a row.
RegionScroll ChooseRegionScroll(const uint8_t* shown, const uint8_t* now, const SixelPlacement& at,
                                int cellHeight, int screenRows, uint8_t* after);

// The codes of the scroll: its margins, the scroll, the margins reset.
std::string RegionScrollCodes(const RegionScroll& scroll);
