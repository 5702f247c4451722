// Hide transition 7: the screen's halves slide into its middle row, which is
// then erased from both ends. Works on text memory directly.
#pragma once
#include <stdint.h>

void CollapseScreen();
