// Hide and show transitions chosen by effect number, and small screen services.
#pragma once
#include <stdint.h>

void HideScreen(uint8_t effect);
void ShowScreen(uint8_t effect);

void DelayMs(uint16_t milliseconds);
void ClearScreen();
void SetTextMode();
void HideCursor();
void ShowCursor();

constexpr uint16_t NoCursorShape = 0x2000;
constexpr uint16_t UnderlineCursorShape = 0x0607;
