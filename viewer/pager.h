// The pager: a header on row 1 and PageHeight file lines on rows 2 to 24,
// moved by the navigation keys until Esc.
#pragma once
#include <stdint.h>

#include "platform/key_codes.h"
#include "platform/short_string.h"
#include "viewer/ansi_canvas.h"

constexpr int16_t PageHeight = 23;
constexpr uint8_t HeaderAttribute = 0x40;  // black on red
constexpr uint8_t PageAttribute = 0x08;    // dark grey on black

// Commands: the codes that move TopLine, and Esc.
constexpr uint8_t CommandUp = 1;
constexpr uint8_t CommandDown = 2;
constexpr uint8_t CommandPageDown = 3;
constexpr uint8_t CommandPageUp = 4;
constexpr uint8_t CommandHome = 5;
constexpr uint8_t CommandEnd = 6;
constexpr uint8_t CommandEscape = EscapeCode;

extern int16_t TopLine;  // the file line shown on row 2

// ANSI art that the host has drawn on a canvas, paged in place of the
// loaded lines: row n of the canvas is line n, its cells written with their
// own attributes. iceColours: the blink bit lights the background, set
// through the video BIOS before the header is drawn. None (canvas 0) on
// DOS, which pages the lines.
struct PagedArt {
  const AnsiCanvas* canvas;
  bool iceColours;
};
extern PagedArt PageArt;

void ViewLines(String name);
void ShowPage(int16_t& topLine);
uint8_t ReadCommand();
void ApplyCommand(uint8_t command, int16_t& topLine);
