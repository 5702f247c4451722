// The screen as text, for the page's layer of text over the canvas that a
// reader selects, copies and hears: each row of cells the picture shows, in
// the glyphs' Unicode pictures.
#pragma once
#include <string>

class Machine;

// The rows shown (from the CRT controller's start address, as many as the
// cell height fits in the picture), each of 80 characters and a line feed.
std::string ScreenText(const Machine& machine);

// The links on those rows (links.h), one a line: the row, the first
// column, the columns and the URL, separated by spaces.
std::string ScreenLinks(const Machine& machine);
