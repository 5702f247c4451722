/*
 * Makes the titles of windows and the command line words of their runs. For a title, a path is cut
 * to its last part and walked one UTF-8 sequence at a time, with a replacement for what cannot be
 * shown; caption and reading are walked the same way. The words of a next run are built from those
 * of the run before, and words are parsed to find out whether a file must be asked for. Nothing is
 * kept between calls.
 */
#include "platform/host/programs/window_runs.h"

#include "platform/host/programs/command_line.h"
#include "platform/host/programs/viewer_input.h"

namespace {

constexpr char Replacement[] = "\xEF\xBF\xBD";
constexpr char Between[] = " \xE2\x80\x94 ";  // an em dash
constexpr char ProgramName[] = "quarven";

// The name after the last slash (or backslash, on Windows).
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends in a slash, such as "art/", leaves no name, so the whole path stands in for
  // it.
  return name.empty() ? path : name;
}

// The length of the UTF-8 sequence at text[i], or 0 when it is none.
size_t SequenceAt(const std::string& text, size_t i) {
  auto byte = [&](size_t k) { return (unsigned char)text[k]; };
  unsigned char lead = byte(i);
  size_t length = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  // C0 and C1 could only begin overlong forms of ASCII. The size is checked here, before the loop
  // and the tests below read past the lead byte.
  if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // E0 before a byte under A0 is overlong; ED before A0 or more is a surrogate (ED A0 80 would be
  // U+D800).
  if (length == 3 &&
      ((lead == 0xE0 && byte(i + 1) < 0xA0) || (lead == 0xED && byte(i + 1) >= 0xA0))) {
    return 0;
  }
  if (length == 4 && ((lead == 0xF0 && byte(i + 1) < 0x90) || lead > 0xF4 ||
                      (lead == 0xF4 && byte(i + 1) >= 0x90))) {
    return 0;
  }
  return length;
}

// text as a window may show it: what is no UTF-8, and control characters,
// as U+FFFD.
std::string Shown(const std::string& name) {
  std::string title;
  for (size_t i = 0; i < name.size();) {
    size_t length = SequenceAt(name, i);
    unsigned char c = (unsigned char)name[i];
    // C2 80 to C2 9F are the controls U+0080 to U+009F. name[i + 1] exists there, as a C2 cut
    // short already has length 0.
    if (length == 0 || c < 0x20 || c == 0x7F || (c == 0xC2 && (unsigned char)name[i + 1] < 0xA0)) {
      title += Replacement;
      // Bad bytes are passed one by one: E2 80 41 gives two replacements, then "A".
      i += length ? length : 1;
    } else {
      title.append(name, i, length);
      i += length;
    }
  }
  return title;
}

}  // namespace

std::string WindowTitle(const std::string& path, const std::string& caption,
                        const std::string& reading) {
  std::string title = Shown(BaseName(path.empty() ? std::string(DefaultFile) : path));
  for (const std::string& part : {caption, reading}) {
    if (!part.empty()) title += Between + Shown(part);
  }
  return title + Between + ProgramName;
}

std::vector<std::string> WithFile(const std::vector<std::string>& words, const std::string& file) {
  std::vector<std::string> next = {words.empty() ? std::string("quarven-window") : words.front()};
  for (size_t i = 1; i < words.size() && words[i] != "--"; ++i) {
    // A lone "-" is dropped too, as it counts as no option here.
    if (words[i].size() > 1 && words[i][0] == '-') next.push_back(words[i]);
  }
  // The loop above stops at this mark, so a file named "-a.nfo" is not kept as an option in the
  // run after.
  next.push_back("--");
  next.push_back(file);
  return next;
}

bool NothingToShow(const ViewerProgram& program, const std::vector<std::string>& words,
                   std::string& file) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  // The pointers lead into copy, which must not change while argv is in use.
  for (std::string& word : copy) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  ViewerCommandLine line;
  std::string problem;
  if (!ParseViewerCommandLine(program, (int)copy.size(), argv.data(), line, problem) ||
      line.action != ViewerCommandLine::Action::View) {
    return false;
  }
  file = line.file;
  return file.empty() && !FileReadable(DefaultFile, problem);
}
