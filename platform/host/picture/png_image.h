// Pictures as PNG files: 8-bit RGB, no alpha.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Writes width x height pixels of 0x00RRGGBB, row by row, to path. On
// failure returns false with what went wrong in error.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error);
// The same to an open file, left open; error without a path.
bool WritePng(std::FILE* file, const uint32_t* pixels, int width, int height, std::string& error);

// Appends a PNG image of width x height pixels, each an index into palette
// (0x00RRGGBB, at most 256 entries), row by row; stored in as few bits a
// pixel as the palette needs. False when it cannot be made.
bool AppendIndexedPng(const uint8_t* indices, int width, int height, const uint32_t* palette,
                      int entries, std::string& out);
// Appends a PNG image of width x height pixels of 0x00RRGGBB, row by row.
bool AppendRgbPng(const uint32_t* pixels, int width, int height, std::string& out);
