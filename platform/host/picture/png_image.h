// Pictures as PNG files: 8-bit RGB, no alpha.
#pragma once
#include <cstdint>
#include <string>

// Writes width x height pixels of 0x00RRGGBB, row by row, to path. On
// failure returns false with what went wrong in error.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error);
