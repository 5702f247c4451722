// Hide transitions 3, 4 and 5: the screen blanked row by row through the
// console, 50 ms a pass.
#pragma once

void WipeFromMiddle();
void WipeFromEdges();
void WipeInterlaced();
