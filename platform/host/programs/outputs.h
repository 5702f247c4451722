// The viewer's outputs: what it writes to a file, or to standard output,
// instead of showing the run. Each is one row of the table in outputs.cpp
// and one writer (output_writer.h); the one procedure here does the rest.
#pragma once
#include <string>

#include "platform/host/programs/command_line.h"

// Whether the command line asks for an output rather than a run to watch.
bool IsOutput(const ViewerCommandLine& line);

// For the parser: the output whose OUT the options set becomes the action
// (unless --help or --version came first); false with the problem where
// more than one was set.
bool ChooseOutput(ViewerCommandLine& line, std::string& problem);

// Writes the output the command line asks for and returns the exit status:
// the one line of a refusal (2), of a write that failed (73), or the run's
// own code (0, a run-time error's number, a break).
int WriteOutput(const ViewerProgram& program, const ViewerCommandLine& line);
