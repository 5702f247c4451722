// quarven-docs: what the build makes from the option, key and exit-status
// tables (option_table.h, key_help.h, exit_status.h), so that none of it is
// written twice:
//   quarven-docs man TEMPLATE OUT   the manual page: TEMPLATE with @SYNOPSIS@,
//                                   @OPTIONS@, @KEYS@ and @EXIT_STATUS@ filled
//   quarven-docs bash | zsh         the completion script, on standard output
//   quarven-docs readme             the README's usage block
//   quarven-docs readme-into FILE   FILE's usage block replaced by it
// The manual page and the completions are for Linux: quarven and
// quarven-window.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/programs/command_line.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/key_help.h"

#ifndef QUARVEN_VERSION
#error "QUARVEN_VERSION is set by the build from the project's version"
#endif

namespace {

// The order here is the order of the usage forms and case branches in the outputs. The names also
// stand as plain text in Bash() (the complete line) and Zsh() (the #compdef line), so a viewer
// added here must be added there and to LinuxPrograms too.
constexpr ViewerProgram Viewers[] = {{"quarven", Program::Terminal},
                                     {"quarven-window", Program::Window}};
constexpr unsigned LinuxPrograms = Program::Terminal | Program::Window;

// ReadmeInto finds the block by this exact text. If the wording changes, the line in an existing
// README has to be changed to match before readme-into can work on it again.
constexpr char ReadmeBegin[] =
    "<!-- The usage, options, keys and exit codes: made by `quarven-docs readme` from the "
    "tables in platform/host/programs; `make readme` writes them here. -->";
constexpr char ReadmeEnd[] = "<!-- end of the usage block -->";

// "(quarven only.)" where a row is not for every Linux viewer, else "".
std::string OnlyFor(unsigned programs) {
  // Bits of other programs are masked out first. A row with only Program::Window fails this test
  // and gets its name from the loop. A row for neither viewer also gives "", which is why callers
  // drop such rows beforehand.
  if ((programs & LinuxPrograms) == LinuxPrograms) return "";
  for (const ViewerProgram& viewer : Viewers) {
    if (viewer.Takes(programs)) return viewer.name;
  }
  return "";
}

// Roff's form of one character of text.
void AppendRoffChar(std::string& out, char c) {
  // A bare '-' may be set as a hyphen, which does not match when an option is searched for or
  // copied from the page. A bare backslash would begin an escape.
  if (c == '-') {
    out += "\\-";
  } else if (c == '\\') {
    out += "\\e";
  } else {
    out += c;
  }
}

// For names without markup: '*' and '_' stay as they are, where Roff() would take them as font
// switches.
std::string RoffText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) AppendRoffChar(out, *p);
  return out;
}

// The manual's markup (option_table.h) in roff: --names and *words* bold,
// _words_ italic, × as \(mu, "\n" a new paragraph; lines filled to about
// 78 columns, none beginning with a control character.
std::string Roff(const char* text) {
  std::string flat;
  bool bold = false, italic = false;
  for (const char* p = text; *p; ++p) {
    // Two dashes make an option name only at the start of a word: "(--png" does, "a--b" does not.
    // The tests below stop at the first that fails, so nothing is read past the end of a text
    // ending in '-'.
    bool wordStart = p == text || p[-1] == ' ' || p[-1] == '(' || p[-1] == '\n';
    if (wordStart && p[0] == '-' && p[1] == '-' && p[2] >= 'a' && p[2] <= 'z') {
      flat += "\\fB";
      while (*p == '-' || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')) {
        AppendRoffChar(flat, *p++);
      }
      flat += "\\fR";
      // The inner loop stops on the first character after the name. One step back lets the outer
      // ++p arrive there, so that a '*', a newline or the end is still seen.
      --p;
    } else if (*p == '*') {
      // Each mark switches its font on or off, so marks must come in pairs, and a text cannot show
      // a '*' or '_' of its own. \fR returns to roman whatever was on, so bold and italic do not
      // nest.
      flat += (bold = !bold) ? "\\fB" : "\\fR";
    } else if (*p == '_') {
      flat += (italic = !italic) ? "\\fI" : "\\fR";
    } else if (std::strncmp(p, "\u00d7", 2) == 0) {
      flat += "\\(mu";
      // The sign is two bytes in UTF-8: this skips the first, the loop the second.
      ++p;
    } else if (*p == '\n') {
      // The macro gets a line to itself, which the loop below passes on unfilled.
      flat += "\n.PP\n";
    } else {
      AppendRoffChar(flat, *p);
    }
  }
  // Filled into lines; roff joins them again.
  std::string out, line;
  std::istringstream paragraphs(flat);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    if (paragraph == ".PP") {
      out += ".PP\n";
      continue;
    }
    std::istringstream words(paragraph);
    std::string word;
    line.clear();
    while (words >> word) {
      // The 1 is the space before the word. After 70 characters a word of 7 still fits, one of 8
      // begins a new line. Font escapes count as characters, and a word longer than 78 gets a line
      // of its own.
      if (!line.empty() && line.size() + 1 + word.size() > 78) {
        out += line + "\n";
        line.clear();
      }
      // Roff takes a line beginning with '.' or an apostrophe as a request. The zero-width \& in
      // front makes it text, and the next test keeps a space from coming between them.
      if (line.empty() && (word[0] == '.' || word[0] == '\'')) line = "\\&";
      if (!line.empty() && line != "\\&") line += ' ';
      line += word;
    }
    // A result that is not empty thus ends in a newline, so callers can put the next macro
    // straight after it.
    if (!line.empty()) out += line + "\n";
  }
  return out;
}

// "Up, Down" in bold, the commas plain.
std::string BoldNames(const char* names) {
  std::string out;
  std::string text = names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(", ", start);
    // For "Up, Down" the first comma is at 2, so the name is "Up" and start becomes 4. No further
    // comma is found there, npos takes the rest, "Down", and the loop ends.
    std::string name = text.substr(start, comma == std::string::npos ? comma : comma - start);
    out += "\\fB" + RoffText(name.c_str()) + "\\fR";
    if (comma == std::string::npos) break;
    out += ", ";
    start = comma + 2;
  }
  return out;
}

// Key texts go into the README as they are and into the manual as sentences. Only a to z are
// changed; an empty text stays empty.
std::string Capitalised(const char* text) {
  std::string out = text;
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = (char)(out[0] - 'a' + 'A');
  return out;
}

// Alias -x, flag --xyz and one argument N give "\fB\-x\fR, \fB\-\-xyz\fR \fIN\fR". A null alias
// leaves out the first part.
std::string RoffOption(const OptionRow& row) {
  std::string tag;
  if (row.alias) tag += "\\fB" + RoffText(row.alias) + "\\fR, ";
  tag += "\\fB" + RoffText(row.flag) + "\\fR";
  for (int i = 0; i < ArgumentCount(row); ++i) {
    tag += std::string(" \\fI") + RoffText(row.arguments[i].name) + "\\fR";
  }
  return tag;
}

std::string ManSynopsis() {
  std::string out;
  bool first = true;
  for (const ViewerProgram& viewer : Viewers) {
    // Without a row this writes the general form: the viewer's combinable options in brackets,
    // then FILE. With one it writes only that option, without brackets or FILE. As first is shared
    // by both viewers, .br comes before every form but the very first.
    auto form = [&](const OptionRow* alone) {
      if (!first) out += ".br\n";
      first = false;
      out += ".B " + RoffText(viewer.name) + "\n";
      for (const OptionRow& row : ViewerOptions) {
        // A row is known by its address, so both loops over ViewerOptions must take rows by
        // reference, not as copies.
        if (alone ? &row != alone : (!viewer.Takes(row.programs) || row.alone)) continue;
        std::string shown = "\\fB" + RoffText(row.flag) + "\\fR";
        for (int i = 0; i < ArgumentCount(row); ++i) {
          shown += std::string(" \\fI") + RoffText(row.arguments[i].name) + "\\fR";
        }
        out += alone ? shown + "\n" : "[" + shown + "]\n";
      }
      if (!alone) out += "[\\fIFILE\\fR]\n";
    };
    form(nullptr);
    for (const OptionRow& row : ViewerOptions) {
      if (viewer.Takes(row.programs) && row.alone) form(&row);
    }
  }
  return out;
}

std::string ManOptions() {
  std::string out;
  for (const OptionRow& row : ViewerOptions) {
    if (!(row.programs & LinuxPrograms)) continue;
    out += ".TP\n" + RoffOption(row) + "\n";
    std::string only = OnlyFor(row.programs);
    // .RB sets its arguments in roman and bold by turns with no space between, so the parenthesis
    // is roman and the name bold.
    if (!only.empty()) out += ".RB ( " + RoffText(only.c_str()) + "\nonly.)\n";
    // Roff() makes no null test, so each row for a Linux viewer needs a manual text.
    out += Roff(row.manual);
  }
  return out;
}

std::string ManKeys() {
  std::string out;
  for (const KeyHelpRow& row : ViewerKeys) {
    out += ".TP\n" + BoldNames(row.keys);
    if (row.aliases) out += " (or " + BoldNames(row.aliases) + ")";
    out += "\n" + Roff((Capitalised(row.does) + ".").c_str());
  }
  for (const HostKeyRow& row : HostKeys) {
    if (!(row.programs & LinuxPrograms)) continue;
    out += ".TP\n" + BoldNames(row.keys) + "\n";
    std::string only = OnlyFor(row.programs);
    if (!only.empty()) out += ".RB ( " + RoffText(only.c_str()) + "\nonly.)\n";
    out += Roff((Capitalised(row.does) + ".").c_str());
  }
  return out;
}

std::string ManExitStatus() {
  std::string out;
  for (const ExitStatusRow& row : ViewerExitStatuses) {
    // A null manual marks a second row of a code already described, such as the Program::Window
    // row of NowhereToRun; it must not reach Roff().
    if (!row.manual || !(row.programs & LinuxPrograms)) continue;
    out += ".TP\n";
    out += row.code == OtherExitStatus ? std::string(".I other\n")
                                       : ".B " + std::to_string(row.code) + "\n";
    out += Roff(row.manual);
  }
  return out;
}

bool ReadFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  // An empty file sets failbit on all, not on in. That is not tested, so text becomes empty and
  // the read counts as done.
  all << in.rdbuf();
  text = all.str();
  return true;
}

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing brings out a write error while it can still be returned; the destructor would swallow
  // it. A file that could not be opened gives false here too, as its stream has failed from the
  // start.
  return (bool)out.flush();
}

// Replaces the first mark only, and leaves text unchanged when there is none.
bool Fill(std::string& text, const char* mark, const std::string& with) {
  size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  text.replace(at, std::strlen(mark), with);
  return true;
}

int Man(const char* templatePath, const char* outPath) {
  std::string page;
  if (!ReadFile(templatePath, page)) {
    std::fprintf(stderr, "quarven-docs: cannot read %s\n", templatePath);
    return 1;
  }
  // Each section's .TP list replaces its line, "@MARK@\n".
  Fill(page, "@PROJECT_VERSION@", QUARVEN_VERSION);
  // The version's result above is ignored, so a template may do without that mark; these four are
  // required. The first one missing ends the chain before anything is written to OUT.
  if (!Fill(page, "@SYNOPSIS@\n", ManSynopsis()) || !Fill(page, "@OPTIONS@\n", ManOptions()) ||
      !Fill(page, "@KEYS@\n", ManKeys()) || !Fill(page, "@EXIT_STATUS@\n", ManExitStatus())) {
    std::fprintf(stderr,
                 "quarven-docs: %s lacks a line @SYNOPSIS@, @OPTIONS@, @KEYS@ or "
                 "@EXIT_STATUS@\n",
                 templatePath);
    return 1;
  }
  if (!WriteFile(outPath, page)) {
    std::fprintf(stderr, "quarven-docs: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}

// bash: a completion's argument as one word: f.nfo,.diz (files, those with
// the suffixes first), f (any file), w128,256 (one of the words).
std::string BashArgument(const Completion& completion) {
  // The script separates an option's arguments by spaces, so the list's own spaces become commas,
  // at which _quarven splits it again.
  std::string word = completion.kind == Completion::Files ? "f" : "w";
  for (const char* p = completion.list; *p; ++p) word += *p == ' ' ? ',' : *p;
  return word;
}

// The script is fixed text around two case tables made from ViewerOptions: a program's options,
// and the arguments each takes. _quarven, which bash calls, reads both, so the format written here
// and the shell code reading it must change together.
std::string Bash() {
  std::string out =
      "# bash completion for quarven and quarven-window, made by quarven-docs from the\n"
      "# option table: their options, and for a FILE the text art (*.nfo, *.diz,\n"
      "# *.ans, *.asc, *.bin in any case) and folders first, every file where there\n"
      "# is none; each\n"
      "# option's arguments as its row says.\n"
      "\n"
      "# COMPREPLY: the names beginning with $1 of the files whose lower-case name\n"
      "# ends in one of the suffixes after it, and the folders; every file when\n"
      "# none is left.\n"
      "_quarven_files() {\n"
      "  local cur=$1 name lower suffix\n"
      "  shift\n"
      "  local IFS=$'\\n'\n"
      "  local -a all=($(compgen -f -- \"$cur\"))\n"
      "  COMPREPLY=()\n"
      "  for name in \"${all[@]}\"; do\n"
      "    lower=${name,,}\n"
      "    if [[ -d $name ]]; then\n"
      "      COMPREPLY+=(\"$name\")\n"
      "      continue\n"
      "    fi\n"
      "    for suffix; do\n"
      "      if [[ $lower == *\"$suffix\" ]]; then\n"
      "        COMPREPLY+=(\"$name\")\n"
      "        break\n"
      "      fi\n"
      "    done\n"
      "  done\n"
      "  if ((${#COMPREPLY[@]} == 0)); then\n"
      "    COMPREPLY=(\"${all[@]}\")\n"
      "  fi\n"
      "}\n"
      "\n"
      "# The options program $1 takes.\n"
      "_quarven_options() {\n"
      "  case $1 in\n";
  for (const ViewerProgram& viewer : Viewers) {
    out += std::string("    ") + viewer.name + ") echo \"";
    bool first = true;
    for (const OptionRow& row : ViewerOptions) {
      if (!viewer.Takes(row.programs)) continue;
      out += (first ? "" : " ") + std::string(row.flag);
      if (row.alias) out += std::string(" ") + row.alias;
      first = false;
    }
    out += "\" ;;\n";
  }
  out +=
      "  esac\n"
      "}\n"
      "\n"
      "# The arguments option $2 of program $1 takes, one word each (f: files with\n"
      "# the suffixes after it first, w: one of the words after it).\n"
      "_quarven_arguments() {\n"
      "  case $1:$2 in\n";
  for (const ViewerProgram& viewer : Viewers) {
    for (const OptionRow& row : ViewerOptions) {
      // An option without arguments gets no branch. The script then reads an empty answer and
      // takes the next word as an option or FILE.
      if (!viewer.Takes(row.programs) || ArgumentCount(row) == 0) continue;
      out += std::string("    ") + viewer.name + ":" + row.flag + ") echo \"";
      for (int i = 0; i < ArgumentCount(row); ++i) {
        out += (i ? " " : "") + BashArgument(row.arguments[i].completion);
      }
      out += "\" ;;\n";
    }
  }
  out += "  esac\n}\n\n";
  // The script's loop keeps in wanted the arguments still due. An option with two arguments puts
  // in two words, each later word takes one off, and the first one left at the cursor says what to
  // complete. This is tested before --, so a -- in an argument's place counts as that argument.
  out +=
      "_quarven() {\n"
      "  local program=${1##*/} cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  # What the words before this one make it: an option's argument, else an\n"
      "  # option or FILE (after --, FILE only).\n"
      "  local i ended=\"\" want\n"
      "  local -a wanted=()\n"
      "  for ((i = 1; i < COMP_CWORD; ++i)); do\n"
      "    if ((${#wanted[@]})); then\n"
      "      wanted=(\"${wanted[@]:1}\")\n"
      "      continue\n"
      "    fi\n"
      "    [[ -n $ended ]] && continue\n"
      "    if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
      "      ended=yes\n"
      "    else\n"
      "      read -ra wanted <<<\"$(_quarven_arguments \"$program\" \"${COMP_WORDS[i]}\")\"\n"
      "    fi\n"
      "  done\n"
      "  if ((${#wanted[@]})); then\n"
      "    want=${wanted[0]}\n"
      "    local IFS=,\n"
      "    case $want in\n"
      "      w*)\n"
      "        COMPREPLY=($(compgen -W \"${want#w}\" -- \"$cur\"))\n"
      "        compopt +o filenames 2>/dev/null\n"
      "        ;;\n"
      "      f*) _quarven_files \"$cur\" ${want#f} ;;\n"
      "    esac\n"
      "    return\n"
      "  fi\n"
      "  if [[ -z $ended && $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$(_quarven_options \"$program\")\" -- \"$cur\"))\n"
      "    compopt +o filenames 2>/dev/null\n"
      "    return\n"
      "  fi\n"
      "  _quarven_files \"$cur\" " +
      std::string(FileCompletion.list) +
      "\n"
      "}\n"
      "\n"
      "complete -F _quarven quarven quarven-window\n";
  return out;
}

// zsh: text inside one single-quoted _arguments word, where ':' and ']'
// separate its fields.
std::string ZshQuoted(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\'') {
      // Closes the quoted word, adds an escaped quote and opens it again: it's becomes it'\''s.
      out += "'\\''";
    } else if (*p == ':' || *p == ']' || *p == '[') {
      out += '\\';
      out += *p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string ZshAction(const Completion& completion) {
  std::string list = completion.list;
  if (completion.kind == Completion::Words) return "(" + list + ")";
  if (list.empty()) return "_files";
  // ".nfo .diz" -> _files -g "*.(#i)(nfo|diz)(-.)"
  std::string alternatives;
  std::istringstream suffixes(list);
  std::string suffix;
  int count = 0;
  while (suffixes >> suffix) {
    // The pattern has the dot once in front, so it is taken off here, and each suffix must begin
    // with one. count++ tests the old value, so no bar comes before the first.
    alternatives += (count++ ? "|" : "") + suffix.substr(1);
  }
  // A single suffix needs no group: ".nfo" gives *.(#i)nfo(-.), where (#i) ignores case and (-.)
  // keeps regular files and links to them.
  if (count > 1) alternatives = "(" + alternatives + ")";
  return "_files -g \"*.(#i)" + alternatives + "(-.)\"";
}

std::string ZshOptionLine(const OptionRow& row) {
  // Nothing else after an option that ends the run or stands alone.
  std::string excludes = row.exits || row.alone ? "(- *)" : "";
  std::string line = "  ";
  if (row.alias) {
    // The braces must stand outside the quotes for zsh to expand them into one word for each name:
    // '(- *)'{-x,--xyz}'[...]'. Both branches leave a quote open, which the return closes.
    if (!excludes.empty()) line += "'" + excludes + "'";
    line += std::string("{") + row.alias + "," + row.flag + "}'";
  } else {
    line += "'" + excludes + row.flag;
  }
  line += "[" + ZshQuoted(row.brief) + "]";
  for (int i = 0; i < ArgumentCount(row); ++i) {
    line += ":" + ZshQuoted(row.arguments[i].what) + ":" +
            ZshQuoted(ZshAction(row.arguments[i].completion).c_str());
  }
  return line + "'\n";
}

std::string Zsh() {
  std::string out =
      "#compdef quarven quarven-window\n"
      "# zsh completion for quarven and quarven-window, made by quarven-docs from\n"
      "# the option table: their options, and for a FILE the text art (*.nfo, *.diz,\n"
      "# *.ans, *.asc, *.bin in any case) and folders first, every file where there\n"
      "# is none; each\n"
      "# option's arguments as its row says.\n"
      "\n"
      "local -a options\n"
      "case $service in\n";
  for (const ViewerProgram& viewer : Viewers) {
    out += std::string("  ") + viewer.name + ")\n    options=(\n";
    for (const OptionRow& row : ViewerOptions) {
      // Rows without apply are left out here, though Bash() offers them.
      if (viewer.Takes(row.programs) && row.apply) out += "    " + ZshOptionLine(row);
    }
    out += "    )\n    ;;\n";
  }
  // With -S, _arguments offers no options after --. The field 1: is the single FILE.
  out +=
      "esac\n_arguments -S $options '1:NFO file:" + ZshQuoted(ZshAction(FileCompletion).c_str()) +
      "'\n";
  return out;
}

std::string MarkdownCode(const std::string& text) { return "`" + text + "`"; }

// Both marks are part of the result, so that ReadmeInto finds the block again at the next run.
std::string Readme() {
  std::string out = std::string(ReadmeBegin) + "\n\n```sh\n";
  for (const ViewerProgram& viewer : Viewers) {
    out += std::string(viewer.name) + " " + UsageForm(viewer, nullptr) + "\n";
    for (const OptionRow& row : ViewerOptions) {
      if (viewer.Takes(row.programs) && row.alone) {
        out += std::string(viewer.name) + " " + UsageForm(viewer, &row) + "\n";
      }
    }
  }
  out += "```\n\n| Option | Does |\n|---|---|\n";
  for (const OptionRow& row : ViewerOptions) {
    if (!(row.programs & LinuxPrograms)) continue;
    std::string shown = row.alias ? MarkdownCode(row.alias) + ", " : "";
    shown += MarkdownCode(OptionWithArguments(row));
    std::string only = OnlyFor(row.programs);
    out += "| " + shown + " | " + (only.empty() ? "" : "(" + only + " only) ") + row.help + " |\n";
  }
  out += "\n| Key | Does |\n|---|---|\n";
  for (const KeyHelpRow& row : ViewerKeys) {
    out += std::string("| ") + row.keys;
    if (row.aliases) out += std::string(" (or ") + row.aliases + ")";
    out += std::string(" | ") + row.does + " |\n";
  }
  for (const HostKeyRow& row : HostKeys) {
    if (!(row.programs & LinuxPrograms)) continue;
    std::string only = OnlyFor(row.programs);
    out += std::string("| ") + row.keys + " | " + (only.empty() ? "" : "(" + only + " only) ") +
           row.does + " |\n";
  }
  out += "\n| Exit code | Means |\n|---|---|\n";
  for (const ExitStatusRow& row : ViewerExitStatuses) {
    // Rows without a manual text are listed too, unlike in ManExitStatus, so a code can have a row
    // for each viewer: "| 1 | (quarven-window) no display to run on |".
    if (!(row.programs & LinuxPrograms)) continue;
    std::string code = row.code == OtherExitStatus ? "other" : std::to_string(row.code);
    std::string only = OnlyFor(row.programs);
    out += "| " + code + " | " + (only.empty() ? "" : "(" + only + ") ") + row.help + " |\n";
  }
  return out + "\n" + ReadmeEnd + "\n";
}

int ReadmeInto(const char* path) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::fprintf(stderr, "quarven-docs: cannot read %s\n", path);
    return 1;
  }
  size_t begin = text.find(ReadmeBegin), end = text.find(ReadmeEnd);
  // An end mark before the begin mark is refused too, as the unsigned length after - begin could
  // wrap round.
  if (begin == std::string::npos || end == std::string::npos || end < begin) {
    std::fprintf(stderr, "quarven-docs: %s has no usage block (its first line is:\n%s)\n", path,
                 ReadmeBegin);
    return 1;
  }
  size_t after = text.find('\n', end);
  // The newline after the end mark goes too, since Readme() ends in one; otherwise each run would
  // add a blank line. Without a newline the block reaches to the end of the file.
  after = after == std::string::npos ? text.size() : after + 1;
  text.replace(begin, after - begin, Readme());
  if (!WriteFile(path, text)) {
    std::fprintf(stderr, "quarven-docs: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "man" && argc == 4) return Man(argv[2], argv[3]);
  if (what == "readme-into" && argc == 3) return ReadmeInto(argv[2]);
  // The argument counts are exact, so a missing or extra argument falls through to the usage
  // message.
  if (argc == 2 && (what == "bash" || what == "zsh" || what == "readme")) {
    std::string text = what == "bash" ? Bash() : what == "zsh" ? Zsh() : Readme();
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output may still wait in stdio's buffer, so a flush that fails, as on a full disk, makes the
    // exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: quarven-docs man TEMPLATE OUT | bash | zsh | readme | readme-into FILE\n");
  return ExitStatus::Usage;
}
