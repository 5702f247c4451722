#include "effects/collapse.h"

#include "platform/video_bios.h"

uint16_t GetCell(uint16_t index) { return ReadScreenCell(index); }
void PutCell(uint16_t index, uint16_t cell) { WriteScreenCell(index, cell); }

// Filled in with the collapse.
void CollapseScreen() {}
