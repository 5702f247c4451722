/*
 * Turns argv into a ViewerCommandLine and prints the usage, help and version texts. Parsing and
 * printing walk the same option table, filtered by what the program takes, so an option that
 * parses is also listed in the help. For each option the parser finds the row, gathers its
 * arguments and hands them to the row's apply function; checks that span several options wait
 * until argv is used up. A failed parse leaves the reason in problem, and the command line may be
 * partly filled by then.
 */
#include "platform/host/programs/command_line.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/key_help.h"
#include "platform/host/programs/outputs.h"
#include "platform/host/programs/printable_name.h"

#ifndef QUARVEN_VERSION
#error "QUARVEN_VERSION is set by the build from the project's version"
#endif

namespace {

constexpr size_t HelpWidth = 76;
constexpr size_t HelpIndent = 19;  // where an option's text begins

// strtol skips leading blanks and accepts a sign, so the first character must itself be a digit;
// this also refuses an empty text. The test of end refuses trailing characters, as in "64px". A
// number too large for long comes back as LONG_MAX and meets the range test like any other. size
// is written only on success.
bool ParseThumbnailSize(const char* text, int& size, std::string& problem) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != 0 || value < MinThumbnailSize ||
      value > MaxThumbnailSize) {
    problem = "--thumbnail's SIZE is a number of pixels from " + std::to_string(MinThumbnailSize) +
              " to " + std::to_string(MaxThumbnailSize) + ", not '" + PrintableName(text) + "'";
    return false;
  }
  size = (int)value;
  return true;
}

// "A, B and C"
std::string ArgumentNames(const OptionRow& row) {
  std::string names;
  int count = ArgumentCount(row);
  for (int i = 0; i < count; ++i) {
    // The last name gets " and ", the ones between get a comma: "SIZE, FILE and OUT.png".
    if (i > 0) names += i + 1 == count ? " and " : ", ";
    names += row.arguments[i].name;
  }
  return names;
}

std::string NeedsArguments(const OptionRow& row) {
  if (ArgumentCount(row) == 1) return std::string(row.flag) + " needs " + row.arguments[0].what;
  return std::string(row.flag) + " needs " + ArgumentNames(row);
}

// The program's row whose flag or alias arg is; for an option of one
// argument, also "--flag=VALUE", with value pointing at VALUE.
const OptionRow* FindOption(const ViewerProgram& program, char* arg, char*& value) {
  // Stays null unless the "=" form matched, which is how the parser knows whether to take
  // arguments from argv.
  value = nullptr;
  for (const OptionRow& row : ViewerOptions) {
    // Another program's option is passed over, so the parser reports it as unknown.
    if (!program.Takes(row.programs)) continue;
    if (std::strcmp(arg, row.flag) == 0 || (row.alias && std::strcmp(arg, row.alias) == 0)) {
      return &row;
    }
    size_t length = std::strlen(row.flag);
    // The "=" must directly follow the flag: "--png=a.png" gives "a.png", while a longer flag that
    // merely begins the same does not match. An alias has no such form.
    if (ArgumentCount(row) == 1 && std::strncmp(arg, row.flag, length) == 0 && arg[length] == '=') {
      value = arg + length + 1;
      return &row;
    }
  }
  return nullptr;
}

// text, wrapped at HelpWidth; the first line goes on from column `at`, the
// rest begin at HelpIndent.
void PrintWrapped(const char* text, size_t at, std::FILE* out) {
  // At least one space must separate the option from its text: at column 18 one space is written,
  // from column 19 on the text starts on a new line.
  if (at + 1 > HelpIndent) {
    std::fprintf(out, "\n%*s", (int)HelpIndent, "");
  } else {
    std::fprintf(out, "%*s", (int)(HelpIndent - at), "");
  }
  size_t column = HelpIndent;
  const char* word = text;
  while (*word) {
    size_t length = std::strcspn(word, " ");
    // The 1 is the space before the word. A word is never split, so one too long for the line
    // stands on its own line and runs over.
    if (column > HelpIndent && column + 1 + length > HelpWidth) {
      std::fprintf(out, "\n%*s", (int)HelpIndent, "");
      column = HelpIndent;
    } else if (column > HelpIndent) {
      std::fputc(' ', out);
      ++column;
    }
    std::fwrite(word, 1, length, out);
    column += length;
    word += length;
    while (*word == ' ') ++word;
  }
  std::fputc('\n', out);
}

}  // namespace

// Counts up to the first argument without a name. The limit of 3 is tested before the name is
// read, and matches the size of the parser's values array.
int ArgumentCount(const OptionRow& row) {
  int count = 0;
  while (count < 3 && row.arguments[count].name) ++count;
  return count;
}

std::string OptionWithArguments(const OptionRow& row) {
  std::string text = row.flag;
  for (int i = 0; i < ArgumentCount(row); ++i) text += std::string(" ") + row.arguments[i].name;
  return text;
}

std::string UsageForm(const ViewerProgram& program, const OptionRow* alone) {
  if (alone) return OptionWithArguments(*alone);
  std::string form;
  for (const OptionRow& row : ViewerOptions) {
    // An option that stands alone gets a usage line of its own from PrintUsage.
    if (!program.Takes(row.programs) || row.alone) continue;
    form += '[';
    form += OptionWithArguments(row);
    form += "] ";
  }
  return form + "[FILE]";
}

// Takes SIZE, FILE and OUT.png in that order. Setting fileNamed makes the parser refuse a FILE
// that comes later, as the test at the top refuses one that came earlier.
bool SetThumbnail(ViewerCommandLine& line, char** values, std::string& problem) {
  if (line.fileNamed) {
    problem = "--thumbnail names its own FILE, not also another";
    return false;
  }
  if (!ParseThumbnailSize(values[0], line.thumbnailSize, problem)) return false;
  line.file = values[1];
  line.thumbnail = values[2];
  line.fileNamed = true;
  // The parser tests for an empty value only where an option has one argument, so the names are
  // tested here.
  if (line.file.empty() || line.thumbnail.empty()) {
    problem = "--thumbnail needs SIZE, FILE and OUT.png, none of them empty";
    return false;
  }
  return true;
}

bool ParseViewerCommandLine(const ViewerProgram& program, int argc, char** argv,
                            ViewerCommandLine& line, std::string& problem) {
  line = ViewerCommandLine();
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    // A lone "-" has nothing after the dash and so counts as a FILE; after "--" every argument
    // does, whatever it begins with.
    bool isOption = !optionsEnded && arg[0] == '-' && arg[1] != 0;
    if (!isOption) {
      if (line.fileNamed) {
        problem = "one FILE at most, not also '" + PrintableName(arg) + "'";
        return false;
      }
      line.file = arg;
      line.fileNamed = true;
      continue;
    }
    char* value = nullptr;
    const OptionRow* row = FindOption(program, arg, value);
    if (!row) {
      problem = "unknown option '" + PrintableName(arg) + "'";
      return false;
    }
    if (!row->apply) {  // --
      optionsEnded = true;
      continue;
    }
    int count = ArgumentCount(*row);
    char* values[3] = {};
    if (value) {
      values[0] = value;
    } else {
      // argc - 1 - i is the number of arguments left after this one: with argc 4 and i 2 one is
      // left, too few for an option of three. Those taken are not examined for a leading dash.
      if (argc - 1 - i < count) {
        problem = NeedsArguments(*row);
        return false;
      }
      for (int n = 0; n < count; ++n) values[n] = argv[++i];
    }
    // Catches both "--flag=" and an empty argument after the flag.
    if (count == 1 && values[0][0] == 0) {
      problem = NeedsArguments(*row);
      return false;
    }
    if (!row->apply(line, values, problem)) return false;
  }
  // Tested after the loop, so that the order of the two options does not matter.
  if (line.dos && line.lineFeeds) {
    problem = "--dos reads no line end as saved, --lf reads them so: give one of them";
    return false;
  }
  return ChooseOutput(line, problem);
}

FileReading ChosenReading(const ViewerCommandLine& line) {
  if (line.dos) return FileReading::Dos;
  return line.lineFeeds ? FileReading::LineEnds : FileReading::AsSaved;
}

void PrintUsage(const ViewerProgram& program, std::FILE* out) {
  std::fprintf(out, "usage: %s %s\n", program.name, UsageForm(program, nullptr).c_str());
  for (const OptionRow& row : ViewerOptions) {
    if (program.Takes(row.programs) && row.alone) {
      std::fprintf(out, "       %s %s\n", program.name, UsageForm(program, &row).c_str());
    }
  }
}

void PrintHelp(const ViewerProgram& program, std::FILE* out) {
  PrintUsage(program, out);
  std::string about = std::string(
                          "Shows FILE (code page 437 text art), else QUARVEN.NFO of the current "
                          "folder, ") +
                      (program.InTerminal() ? "full screen in this terminal" : "in a window") +
                      ". FILE - is standard input" +
                      (program.InTerminal() ? ", read without FILE where it is a pipe" : "") +
                      ". FILE is read as its author's editor showed it: LF, CR LF and CR CR LF "
                      "line ends, tabs every 8 columns, UTF-8 and UTF-16 text.";
  size_t column = 0;
  // Wraps as PrintWrapped does, but from column 0. Each step passes the word and one space; after
  // the last word at lies one beyond the end, which ends the loop.
  for (size_t at = 0; at < about.size();) {
    size_t length = about.find(' ', at);
    if (length == std::string::npos) length = about.size();
    length -= at;
    if (column > 0 && column + 1 + length > HelpWidth) {
      std::fputc('\n', out);
      column = 0;
    } else if (column > 0) {
      std::fputc(' ', out);
      ++column;
    }
    std::fwrite(about.data() + at, 1, length, out);
    column += length;
    at += length + 1;
  }
  std::fprintf(out, "\n\nOptions:\n");
  for (const OptionRow& row : ViewerOptions) {
    if (!program.Takes(row.programs)) continue;
    std::string shown = (row.alias ? std::string(row.alias) + ", " : "") + OptionWithArguments(row);
    std::fprintf(out, "  %s", shown.c_str());
    // The 2 counts the indent just printed: 13 characters shown end at column 15, so four spaces
    // lead to the text.
    PrintWrapped(row.help, 2 + shown.size(), out);
  }
  std::fprintf(out, "\nKeys:\n");
  for (const KeyHelpRow& row : ViewerKeys) {
    std::string keys = row.keys;
    if (row.aliases) keys += std::string(" (") + row.aliases + ")";
    std::fprintf(out, "  %-31s%s\n", keys.c_str(), row.does);
  }
  for (const HostKeyRow& row : HostKeys) {
    if (program.Takes(row.programs)) std::fprintf(out, "  %-31s%s\n", row.keys, row.does);
  }
  std::fprintf(out, "\nExit status:\n");
  for (const ExitStatusRow& row : ViewerExitStatuses) {
    if (!program.Takes(row.programs)) continue;
    // This row stands for the statuses not listed, so a word is printed in place of its code.
    if (row.code == OtherExitStatus) {
      std::fprintf(out, "  other  %s\n", row.help);
    } else {
      std::fprintf(out, "  %-4d %s\n", row.code, row.help);
    }
  }
}

void PrintVersion(const ViewerProgram& program, std::FILE* out) {
  std::fprintf(out, "%s %s\n", program.name, QUARVEN_VERSION);
}
