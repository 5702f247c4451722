// The console has no terminfo database: its entry (console_caps.cpp) spells
// its sequences as xterm's does, and this expands the little of terminfo's
// parameter language they use (%i, %p1, %p2, %d, %%), as the terminal's
// codes compare them with the ECMA-48 forms. Any other sequence expands to
// nothing.
#pragma once
#include <cstdarg>
#include <string>

inline const char* tiparm(const char* format, ...) {
  static std::string out;
  int parameters[2] = {0, 0};
  va_list list;
  va_start(list, format);
  parameters[0] = va_arg(list, int);
  parameters[1] = va_arg(list, int);
  va_end(list);
  out.clear();
  int stack[2] = {0, 0}, depth = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back('%');
    } else if (*p == 'i') {
      ++parameters[0];
      ++parameters[1];
    } else if (*p == 'p' && (p[1] == '1' || p[1] == '2') && depth < 2) {
      stack[depth++] = parameters[*++p - '1'];
    } else if (*p == 'd' && depth > 0) {
      out += std::to_string(stack[--depth]);
    } else {
      return nullptr;
    }
  }
  return out.c_str();
}
