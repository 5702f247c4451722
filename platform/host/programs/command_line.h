// The command line of the viewers, quarven and quarven-window:
//   PROGRAM [OPTIONS] [FILE]
// with --help, --version, --dos, --lf, --png OUT, --thumbnail SIZE FILE OUT and
// --pixels (where offered) and -- to end the options. FILE "-" is standard
// input.
#pragma once
#include <cstdio>
#include <string>

struct ViewerProgram {
  const char* name;    // "quarven", as messages begin
  bool offersPicture;  // takes --png OUT and --thumbnail SIZE FILE OUT
  bool offersPixels;   // takes --pixels: the picture as sixel images in the terminal
};

struct ViewerCommandLine {
  enum class Action { View, Help, Version, Picture, Thumbnail };
  Action action = Action::View;
  std::string file;     // empty: QUARVEN.NFO of the current folder
  std::string picture;  // the PNG file for --png
  bool pixels = false;
  bool lineFeeds = false;  // --lf: the line ends as saved, nothing else
  bool dos = false;        // --dos: every byte as DOS reads it
  // --thumbnail's OUT.png, to fit thumbnailSize x thumbnailSize
  std::string thumbnail;
  int thumbnailSize = 0;
};

// Parses argv; false with what is wrong in problem.
bool ParseViewerCommandLine(const ViewerProgram& program, int argc, char** argv,
                            ViewerCommandLine& line, std::string& problem);

// The usage line alone, or the whole help: options, keys, exit status.
void PrintUsage(const ViewerProgram& program, std::FILE* out);
void PrintHelp(const ViewerProgram& program, std::FILE* out);
void PrintVersion(const ViewerProgram& program, std::FILE* out);
