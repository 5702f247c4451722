// The picture a VGA monitor shows of mode 3: 80 cells of 9 dots across,
// the display's 400 lines down.
#pragma once
#include "platform/host/picture/cell_dots.h"
#include "platform/pc_numbers.h"

constexpr int PictureWidth = ScreenColumns * CellWidth;
constexpr int PictureHeight = ScreenScanLines;
