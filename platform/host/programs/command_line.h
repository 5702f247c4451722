// The command line of the viewers, quarven and quarven-window:
//   PROGRAM [OPTIONS] [FILE]
// with the options of the option table (option_table.h) that the program
// takes. FILE "-" is standard input.
#pragma once
#include <cstdio>
#include <string>

#include "platform/host/programs/option_table.h"
#include "platform/host/programs/viewer_program.h"
#include "platform/host/run/saved_text.h"

// Parses argv; false with what is wrong in problem.
bool ParseViewerCommandLine(const ViewerProgram& program, int argc, char** argv,
                            ViewerCommandLine& line, std::string& problem);

// How the run reads the file: --dos, --lf, or as saved.
FileReading ChosenReading(const ViewerCommandLine& line);

// The usage lines alone, or the whole help: options, keys, exit status.
void PrintUsage(const ViewerProgram& program, std::FILE* out);
void PrintHelp(const ViewerProgram& program, std::FILE* out);
void PrintVersion(const ViewerProgram& program, std::FILE* out);

// The usage forms, without "usage: " and the program's name: an option of
// the program's own line ("[--help] ... [FILE]"), then one for each option
// that is alone.
std::string UsageForm(const ViewerProgram& program, const OptionRow* alone);
// An option as the usage and the help spell it: "--png OUT.png".
std::string OptionWithArguments(const OptionRow& row);
int ArgumentCount(const OptionRow& row);
