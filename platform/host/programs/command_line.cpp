#include "platform/host/programs/command_line.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/printable_name.h"
#include "platform/host/programs/thumbnail.h"

#ifndef QUARVEN_VERSION
#error "QUARVEN_VERSION is set by the build from the project's version"
#endif

namespace {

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

}  // namespace

bool ParseViewerCommandLine(const ViewerProgram& program, int argc, char** argv,
                            ViewerCommandLine& line, std::string& problem) {
  line = ViewerCommandLine();
  bool optionsEnded = false, haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (haveFile) {
        problem = "one FILE at most, not also '" + PrintableName(arg) + "'";
        return false;
      }
      line.file = arg;
      haveFile = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      if (line.action == ViewerCommandLine::Action::View)
        line.action = ViewerCommandLine::Action::Help;
    } else if (arg == "--version") {
      if (line.action == ViewerCommandLine::Action::View) {
        line.action = ViewerCommandLine::Action::Version;
      }
    } else if (program.offersPicture && (arg == "--png" || arg.rfind("--png=", 0) == 0)) {
      if (arg == "--png") {
        if (++i == argc) {
          problem = "--png needs the name of the PNG file to write";
          return false;
        }
        line.picture = argv[i];
      } else {
        line.picture = arg.substr(std::strlen("--png="));
      }
      if (line.picture.empty()) {
        problem = "--png needs the name of the PNG file to write";
        return false;
      }
    } else if (arg == "--lf") {
      line.lineFeeds = true;
    } else if (arg == "--dos") {
      line.dos = true;
    } else if (program.offersPicture && arg == "--thumbnail") {
      if (argc - i <= 3) {
        problem = "--thumbnail needs SIZE, FILE and OUT.png";
        return false;
      }
      if (haveFile) {
        problem = "--thumbnail names its own FILE, not also another";
        return false;
      }
      if (!ParseThumbnailSize(argv[++i], line.thumbnailSize, problem)) return false;
      line.file = argv[++i];
      line.thumbnail = argv[++i];
      haveFile = true;
      if (line.file.empty() || line.thumbnail.empty()) {
        problem = "--thumbnail needs SIZE, FILE and OUT.png, none of them empty";
        return false;
      }
    } else if (program.offersPixels && arg == "--pixels") {
      line.pixels = true;
    } else {
      problem = "unknown option '" + PrintableName(arg) + "'";
      return false;
    }
  }
  if (line.dos && line.lineFeeds) {
    problem = "--dos reads no line end as saved, --lf reads them so: give one of them";
    return false;
  }
  if (!line.picture.empty() && !line.thumbnail.empty()) {
    problem = "--png and --thumbnail: one picture at a time";
    return false;
  }
  // --help and --version win over the rest, as they do everywhere.
  if (line.action == ViewerCommandLine::Action::View && !line.picture.empty()) {
    line.action = ViewerCommandLine::Action::Picture;
  }
  if (line.action == ViewerCommandLine::Action::View && !line.thumbnail.empty()) {
    line.action = ViewerCommandLine::Action::Thumbnail;
  }
  return true;
}

void PrintUsage(const ViewerProgram& program, std::FILE* out) {
  std::fprintf(out, "usage: %s [--help] [--version] [--dos | --lf]%s%s [--] [FILE]\n", program.name,
               program.offersPicture ? " [--png OUT.png]" : "",
               program.offersPixels ? " [--pixels]" : "");
  if (program.offersPicture) {
    std::fprintf(out, "       %s --thumbnail SIZE FILE OUT.png\n", program.name);
  }
}

void PrintHelp(const ViewerProgram& program, std::FILE* out) {
  PrintUsage(program, out);
  std::fprintf(out,
               "Shows FILE (code page 437 text art), else QUARVEN.NFO of the current\n"
               "folder, %s. FILE - is standard input%s.\n"
               "FILE is read as its author's editor showed it: LF, CR LF and CR CR LF\n"
               "line ends, tabs every 8 columns, UTF-8 and UTF-16 text.\n"
               "\n"
               "Options:\n"
               "  -h, --help       this help, then exit\n"
               "  --version        the version, then exit\n"
               "  --dos            read FILE exactly as the DOS program does: lines end at\n"
               "                   CR, a tab is a glyph, bytes are code page 437\n"
               "  --lf             read only the line ends as saved, the rest as DOS does;\n"
               "                   the file is never touched\n",
               program.offersPicture ? "full screen in this terminal" : "in a window",
               program.offersPicture ? ", read without FILE where it is a pipe" : "");
  if (program.offersPicture) {
    std::fprintf(out,
                 "  --png OUT.png    write every line as one picture instead of showing it,\n"
                 "                   a row of 720x16 dots a line; needs no terminal; OUT is\n"
                 "                   a new file, a PNG to replace, or - (standard output)\n"
                 "  --thumbnail SIZE FILE OUT.png\n"
                 "                   write the first page as a picture within SIZE x SIZE\n"
                 "                   pixels (4:3, SIZE 1 to %d), for file managers\n",
                 MaxThumbnailSize);
  }
  if (program.offersPixels) {
    std::fprintf(out,
                 "  --pixels         show the adapter's picture as sixel images, where the\n"
                 "                   terminal draws them; else the text display and a note\n");
  }
  std::fprintf(out,
               "  --               end of the options: the next argument is FILE\n"
               "\n"
               "Keys:\n"
               "  Up, Down (Ctrl+A, Ctrl+B)      one line up, down\n"
               "  PgUp, PgDn (Ctrl+D, Ctrl+C)    23 lines up, down\n"
               "  Home, End (Ctrl+E, Ctrl+F)     first page, last page\n"
               "  Esc                            fade out and quit\n"
               "\n"
               "Exit status:\n"
               "  0    normal end (Esc), or --help, --version, a picture written\n"
               "  %-4d no %s to run on\n"
               "  %-4d the command line was refused, or FILE cannot be read\n",
               ExitStatus::NowhereToRun, program.offersPicture ? "terminal" : "display",
               ExitStatus::CommandLine);
  if (program.offersPicture) {
    std::fprintf(out, "  %-4d the picture could not be written\n", ExitStatus::CannotWrite);
  }
  std::fprintf(out,
               "  %-4d ended by a break (Ctrl+Break, or a signal)\n"
               "  other  a run-time error, reported on standard output\n",
               BreakExitCode);
}

void PrintVersion(const ViewerProgram& program, std::FILE* out) {
  std::fprintf(out, "%s %s\n", program.name, QUARVEN_VERSION);
}
