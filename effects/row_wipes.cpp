#include "effects/row_wipes.h"

// Filled in with the row wipes.
void WipeFromMiddle() {}
void WipeFromEdges() {}
void WipeInterlaced() {}
