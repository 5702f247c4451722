/*
 * Turns a path into a window title in one pass: the path is cut to its last part, each UTF-8
 * sequence in it is measured, and it is either copied whole or replaced, before the fixed ending
 * is added.
 */
#include "platform/host/programs/window_title.h"

#include "platform/host/programs/viewer_input.h"

namespace {

constexpr char Replacement[] = "\xEF\xBF\xBD";
constexpr char TitleEnd[] = " \xE2\x80\x94 quarven";  // an em dash between

// The name after the last slash (or backslash, on Windows).
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? path : name;
}

// The length of the UTF-8 sequence at text[i], or 0 when it is none.
size_t SequenceAt(const std::string& text, size_t i) {
  auto byte = [&](size_t k) { return (unsigned char)text[k]; };
  unsigned char lead = byte(i);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  // The size check must precede the loop, which reads the bytes after the lead.
  if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  if (length == 3 && ((lead == 0xE0 && byte(i + 1) < 0xA0) || (lead == 0xED && byte(i + 1) >= 0xA0))) {
    return 0;
  }
  // F0 before a byte under 90 is overlong; F4 before 90 or more lies past U+10FFFF, the last code
  // point.
  if (length == 4 && ((lead == 0xF0 && byte(i + 1) < 0x90) || lead > 0xF4 ||
                      (lead == 0xF4 && byte(i + 1) >= 0x90))) {
    return 0;
  }
  return length;
}

}  // namespace

std::string WindowTitle(const std::string& path) {
  std::string name = BaseName(path.empty() ? std::string(DefaultFile) : path);
  std::string title;
  for (size_t i = 0; i < name.size();) {
    size_t length = SequenceAt(name, i);
    unsigned char c = (unsigned char)name[i];
    // The length test comes first, so a C2 that gets as far as the last test has a second byte to
    // read.
    if (length == 0 || c < 0x20 || c == 0x7F || (c == 0xC2 && (unsigned char)name[i + 1] < 0xA0)) {
      title += Replacement;
      // A control character is passed whole, C2 85 giving one replacement; a bad byte moves the
      // walk on by 1, since adding its length of 0 would loop forever.
      i += length ? length : 1;
    } else {
      title.append(name, i, length);
      i += length;
    }
  }
  return title + TitleEnd;
}
