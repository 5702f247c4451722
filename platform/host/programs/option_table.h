// The viewers' options, one row each. The parser, the usage line and --help
// (command_line.cpp) read this table, and so does quarven-docs, which makes
// the manual page's SYNOPSIS and OPTIONS, the bash and zsh completions and
// the README's usage block from it at build time.
//
// To add an option, add one row to ViewerOptions below:
//   .flag       "--name", as typed; .alias a one-letter form or nullptr
//   .arguments  what follows it, in order: {name, what it is, how the shell
//               completes it}; an option of one argument also takes
//               --name=VALUE, and one given without it is refused with
//               "--name needs <what>"
//   .programs   the viewers that take it (Program bits)
//   .alone      it has a usage line of its own (it names FILE itself)
//   .exits      it prints and ends: the shells offer nothing after it
//   .brief      a few words for the zsh completion
//   .help       its --help text, one line (it is wrapped when printed)
//   .manual     its manual page paragraph: --names are set in bold, *word*
//               in bold, _word_ in italics, "\n" begins a new paragraph
//   .apply      what it sets in ViewerCommandLine from its arguments (the
//               values typed); false with the problem when they are refused
// then act on what it sets where the program runs (viewer_main.cpp). The
// order of the rows is the order of --help and of the manual page.
#pragma once
#include <string>

#include "platform/host/frontends/terminal/terminal_links.h"
#include "platform/host/programs/thumbnail.h"
#include "platform/host/programs/viewer_program.h"

struct ViewerCommandLine {
  enum class Action { View, Help, Version, Picture, Thumbnail, Text, Html };
  Action action = Action::View;
  std::string file;        // empty: QUARVEN.NFO of the current folder
  bool fileNamed = false;  // FILE was given (perhaps empty)
  std::string picture;     // the PNG file for --png
  std::string text;        // --text's OUT.txt
  std::string html;        // --html's OUT.html
  bool pixels = false;
  LinkChoice links = LinkChoice::Auto;  // --links, --no-links: the last given
  bool lineFeeds = false;               // --lf: the line ends as saved, nothing else
  bool dos = false;                     // --dos: every byte as DOS reads it
  // --thumbnail's OUT.png, to fit thumbnailSize x thumbnailSize
  std::string thumbnail;
  int thumbnailSize = 0;
};

// How a shell completes an argument: files (those ending in one of the
// space-separated suffixes first, every file where none does; every file
// for ""), or one of the words.
struct Completion {
  enum Kind { Files, Words };
  Kind kind;
  const char* list;
};
// The text art the viewer draws: NFO files and file_id.diz, ANSI and ASCII
// art, BinaryText.
constexpr Completion ArtFiles{Completion::Files, ".nfo .diz .ans .asc .bin"};
constexpr Completion PngFiles{Completion::Files, ".png"};
constexpr Completion TextFiles{Completion::Files, ".txt"};
constexpr Completion HtmlFiles{Completion::Files, ".html .htm"};
constexpr Completion AnyFile{Completion::Files, ""};
// The sizes file managers ask for: normal, large, x-large, xx-large.
constexpr Completion ThumbnailSizes{Completion::Words, "128 256 512 1024"};
// The viewers' FILE.
constexpr Completion FileCompletion = ArtFiles;

struct OptionArgument {
  const char* name = nullptr;  // "OUT.png"; nullptr: no more arguments
  const char* what = nullptr;  // "the name of the PNG file to write"
  Completion completion = AnyFile;
};

using ApplyOption = bool (*)(ViewerCommandLine& line, char** values, std::string& problem);

struct OptionRow {
  const char* flag;
  const char* alias = nullptr;
  OptionArgument arguments[3] = {};
  unsigned programs = Program::Every;
  bool alone = false;
  bool exits = false;
  const char* brief;
  const char* help;
  const char* manual;
  ApplyOption apply;
};

// What the rows set, for the options whose arguments need no checks of their
// own.
template <bool ViewerCommandLine::*Flag>
bool SetFlag(ViewerCommandLine& line, char**, std::string&) {
  line.*Flag = true;
  return true;
}
template <std::string ViewerCommandLine::*Text>
bool SetText(ViewerCommandLine& line, char** values, std::string&) {
  line.*Text = values[0];
  return true;
}
// --help and --version win over the rest, as they do everywhere.
template <ViewerCommandLine::Action Action>
bool SetAction(ViewerCommandLine& line, char**, std::string&) {
  if (line.action == ViewerCommandLine::Action::View) line.action = Action;
  return true;
}
template <LinkChoice Choice>
bool SetLinks(ViewerCommandLine& line, char**, std::string&) {
  line.links = Choice;
  return true;
}
bool SetThumbnail(ViewerCommandLine& line, char** values, std::string& problem);

static_assert(MaxThumbnailSize == 1024, "the --thumbnail row names 1024 as the largest SIZE");

inline constexpr OptionRow ViewerOptions[] = {
    {.flag = "--help",
     .alias = "-h",
     .exits = true,
     .brief = "print the usage, the keys and the exit statuses",
     .help = "this help, then exit",
     .manual = "Print the usage, the keys and the exit statuses, then exit.",
     .apply = SetAction<ViewerCommandLine::Action::Help>},
    {.flag = "--version",
     .exits = true,
     .brief = "print the version",
     .help = "the version, then exit",
     .manual = "Print the program's name and version, then exit.",
     .apply = SetAction<ViewerCommandLine::Action::Version>},
    {.flag = "--dos",
     .brief = "read the file exactly as the DOS program does",
     .help = "read FILE exactly as the DOS program does: lines end at CR, a tab is a glyph, "
             "every byte is code page 437",
     .manual = "Read the file exactly as the DOS program does: no line end but CR (an LF right "
               "after it belongs to the line end), a tab is its glyph, every byte is a code "
               "page 437 character. Without it the file is read as its author's editor showed "
               "it (see DESCRIPTION).",
     .apply = SetFlag<&ViewerCommandLine::dos>},
    {.flag = "--lf",
     .brief = "read only the line ends as saved",
     .help = "read only the line ends as saved (as if through unix2dos), the rest as DOS does; "
             "the file is not touched",
     .manual = "Read only the line ends as saved, as if the file had been through *unix2dos*(1): "
               "an LF without a CR before it, and CR CR LF, each end one line; tabs and bytes "
               "are read as --dos reads them. The file is not touched.",
     .apply = SetFlag<&ViewerCommandLine::lineFeeds>},
    {.flag = "--png",
     .arguments = {{"OUT.png", "the name of the PNG file to write", PngFiles}},
     .programs = Program::InTerminal,
     .brief = "write every line as one picture",
     .help = "write every line as one picture instead of showing it, a row of 720x16 dots a "
             "line; needs no terminal; OUT is a new file, a PNG to replace, or - (standard "
             "output)",
     .manual =
         "Do not show the file: write every line the viewer holds of it (up to 10000) to "
         "_OUT.png_ as the page shows each on its row, in the built-in font with 9-dot cells and "
         "the page's colours, one row of 720×16 dots a line, without the title bar: BEL, BS and "
         "LF act as on the page (what follows an LF is not shown), other control characters are "
         "drawn as their glyphs. Rows 1 to 23 of the picture are rows 2 to 24 of the viewer's "
         "first page. No terminal is needed. The picture is written to a hidden file beside "
         "_OUT.png_ and renamed over it only once complete; an error or a signal (which ends the "
         "run with *^C* and exit status 255) removes it and leaves _OUT.png_ as it was. An "
         "existing _OUT.png_ that is not a PNG picture, or is no regular file, is refused (exit "
         "status 2), as is a missing *QUARVEN.NFO* when no _FILE_ is named. _OUT.png_ *-* writes "
         "the picture to standard output, unless that is a terminal.",
     .apply = SetText<&ViewerCommandLine::picture>},
    {.flag = "--text",
     .arguments = {{"OUT.txt", "the name of the text file to write", TextFiles}},
     .programs = Program::InTerminal,
     .brief = "write every line as UTF-8 text",
     .help = "write every line as read (cut to 80) in UTF-8 with LF line ends instead of "
             "showing it, the glyphs' pictures for control characters; OUT is a new file, "
             "such a text to replace, or - (standard output)",
     .manual =
         "Do not show the file: write every line the viewer holds of it (up to 10000), as read "
         "and cut to 80 characters, to _OUT.txt_ in UTF-8 with LF line ends, for pasting into "
         "forums and wikis. Each character is the Unicode form of its code page 437 glyph, the "
         "control characters too (as their pictures: a smiling face for 01h, a house for 7Fh), "
         "so that nothing in the text acts where it is shown. _OUT.txt_ is replaced as for "
         "--png, but only where it already holds such text (UTF-8 with LF line ends) and is not "
         "named as text art (*.nfo*, *.diz*, *.ans*, *.asc*, *.bin*); *-* "
         "writes the text to standard output, a terminal too.",
     .apply = SetText<&ViewerCommandLine::text>},
    {.flag = "--html",
     .arguments = {{"OUT.html", "the name of the web page to write", HtmlFiles}},
     .programs = Program::InTerminal,
     .brief = "write every line as one web page",
     .help = "write every line as one web page that stands alone, selectable text in the "
             "built-in font with 9-dot cells; OUT is a new file, such a page to replace, or - "
             "(standard output)",
     .manual =
         "Do not show the file: write every line the viewer holds of it to _OUT.html_ as one "
         "web page that needs nothing else: the lines as the page shows each on its row (as "
         "for --png), as text in a *<pre>* that can be selected and copied, in the page's "
         "colours and the built-in font, which the page carries as a web font made from its "
         "bitmap, 9-dot cells and the line graphics' ninth dot included. Shown at 16 pixels a "
         "line (its size on a screen of device scale 1), each line is dot for dot the row "
         "--png draws of it. _OUT.html_ is replaced as for --png, but only where it already "
         "holds such a page; *-* writes it to standard output, unless that is a terminal.",
     .apply = SetText<&ViewerCommandLine::html>},
    {.flag = "--thumbnail",
     .arguments = {{"SIZE", "the largest width and height in pixels", ThumbnailSizes},
                   {"FILE", "the NFO file to draw", ArtFiles},
                   {"OUT.png", "the name of the PNG file to write", PngFiles}},
     .programs = Program::InTerminal,
     .alone = true,
     .brief = "write the first page as a thumbnail",
     .help = "write the first page as a picture within SIZE x SIZE pixels (4:3, SIZE 1 to "
             "1024), for file managers",
     .manual = "Do not show the file: write the viewer's first page, the title bar over the "
               "first 23 lines as the screen shows them once the opening fade is done, to "
               "_OUT.png_ as a picture of 4:3 within _SIZE_×_SIZE_ pixels (1 to 1024), each "
               "pixel the average of the screen's dots it covers. File managers run it to draw "
               "their thumbnails of NFO files. _OUT.png_ is written and refused as for --png, "
               "and *-* is standard output there too.",
     .apply = SetThumbnail},
    {.flag = "--pixels",
     .programs = Program::Terminal,
     .brief = "show the picture through kitty graphics or as sixel images",
     .help = "show the adapter's picture through the kitty graphics protocol or as sixel "
             "images, where the terminal draws them; else the text display and a note",
     .manual = "Show the adapter's picture through the kitty graphics protocol or as sixel "
               "images, where the terminal can show them: at the largest whole scale that fits, "
               "or averaged down where the terminal is smaller than 720×400 pixels.",
     .apply = SetFlag<&ViewerCommandLine::pixels>},
    {.flag = "--links",
     .programs = Program::InTerminal,
     .brief = "make the page's links hyperlinks in any terminal",
     .help = "make the URLs and e-mail addresses the page shows hyperlinks (OSC 8) whatever "
             "the terminal; by default only where it is known to show them",
     .manual = "Make the URLs and e-mail addresses the page shows hyperlinks (OSC 8) that the "
               "terminal opens, whatever the terminal. By default they are made only where the "
               "terminal is known to show them: VTE 0.50 and later, kitty, WezTerm, foot, "
               "iTerm2 and Windows Terminal; never inside GNU screen, and inside tmux only where "
               "tmux names hyperlinks among its terminal's features. Only http, https, ftp and "
               "mailto links of printable characters, at most 2000, are made.",
     .apply = SetLinks<LinkChoice::On>},
    {.flag = "--no-links",
     .programs = Program::InTerminal,
     .brief = "make no hyperlinks",
     .help = "make no hyperlinks, whatever the terminal",
     .manual = "Make no hyperlinks, whatever the terminal.",
     .apply = SetLinks<LinkChoice::Off>},
    {.flag = "--",
     .brief = "end of the options",
     .help = "end of the options: the next argument is FILE",
     .manual = "End of the options: the next argument is _FILE_, even if it begins with a "
               "hyphen.",
     .apply = nullptr},  // the parser's own: what follows is FILE
};
