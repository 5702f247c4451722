/*
 * Turns a file name into text that a terminal only displays. PrintableName copies printable ASCII,
 * copies a multi-byte character when the locale is UTF-8 and PrintableSequence accepts it, and
 * escapes other bytes one at a time, resuming at the very next byte.
 */
#include "platform/host/programs/printable_name.h"

#include <cstdio>

#include "platform/host/run/locale_charset.h"

namespace {

// The length of the UTF-8 sequence at s[i] of a printable character
// (U+00A0 or above, no surrogate), or 0.
size_t PrintableSequence(const std::string& s, size_t i) {
  unsigned char lead = (unsigned char)s[i];
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > s.size()) return 0;
  // Keeps the payload bits of the lead byte: for length 3 the mask is 0Fh, so E2h gives 2.
  unsigned long code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = (unsigned char)s[i + k];
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  static const unsigned long Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as a three-byte code below 800h, and the control characters
  // U+0080 to U+009F.
  if (code < Smallest[length] || code < 0xA0 || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::string PrintableName(const std::string& name) {
  static const bool utf8 = LocaleIsUtf8();
  std::string out;
  for (size_t i = 0; i < name.size();) {
    unsigned char c = (unsigned char)name[i];
    if (c >= 0x20 && c < 0x7F) {
      out.push_back((char)c);
      ++i;
      continue;
    }
    size_t length = utf8 ? PrintableSequence(name, i) : 0;
    if (length > 0) {
      out.append(name, i, length);
      i += length;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
    ++i;
  }
  return out;
}
