// Length-prefixed byte strings of code page 437 text, as the program keeps
// its texts: no terminator, a fixed capacity, anything beyond it cut.
#pragma once
#include <stdint.h>

template <int Capacity>
struct ShortString {
  uint8_t length;
  uint8_t chars[Capacity];

  void Append(uint8_t ch) {
    if (length < Capacity) chars[length++] = ch;
  }
};

typedef ShortString<255> String;

// A string from a literal, cut to the capacity.
template <int Capacity = 255>
ShortString<Capacity> MakeString(const char* text) {
  ShortString<Capacity> result;
  result.length = 0;
  while (*text) result.Append((uint8_t)*text++);
  return result;
}
