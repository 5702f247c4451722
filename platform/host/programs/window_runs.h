// What both window programs (Linux's and Windows') do around their runs:
// the title of a window showing a file, the command line of the next run
// (on a file dropped or chosen), and whether to ask for a file at all.
#pragma once
#include <string>
#include <vector>

#include "platform/host/programs/viewer_program.h"

// For the file named by path (empty: QUARVEN.NFO of the current folder),
// as UTF-8: its name, its SAUCE caption and how it was read where these are
// not "", then the program's; bytes that are no UTF-8 and control
// characters as U+FFFD.
std::string WindowTitle(const std::string& path, const std::string& caption = "",
                        const std::string& reading = "");

// The command line words (the program's name first) with file as FILE:
// the options kept, the FILE named before dropped.
std::vector<std::string> WithFile(const std::vector<std::string>& words, const std::string& file);

// The file the command line names, in file; true when it asks to view and
// names none, and the current folder has no QUARVEN.NFO: a launch from the
// desktop's menu, to be asked what to show.
bool NothingToShow(const ViewerProgram& program, const std::vector<std::string>& words,
                   std::string& file);
