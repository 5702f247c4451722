// Hide and show transitions chosen by effect number.
#pragma once
#include <stdint.h>

void HideScreen(uint8_t effect);
void ShowScreen(uint8_t effect);

// The console's window cleared in the current attribute.
void ClearScreen();
