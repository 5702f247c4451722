// The exit statuses of the host programs, beside the program's own: 0 at a
// normal end, a run-time error's number, and BreakExitCode (console.h).
#pragma once
#include "platform/console.h"
#include "platform/host/programs/viewer_program.h"

namespace ExitStatus {

// Nowhere to run: no terminal, or no display for a window.
constexpr int NowhereToRun = 1;
// The viewers' command line was refused: an unknown option, or a FILE that
// cannot be read.
constexpr int CommandLine = 2;
// The arguments were refused (sysexits' EX_USAGE).
constexpr int Usage = 64;
// An output file could not be made (sysexits' EX_CANTCREAT).
constexpr int CannotWrite = 73;

}  // namespace ExitStatus

// The viewers' exit statuses, as --help, the manual page and the README list
// them: help and manual texts as in the option table (option_table.h); a
// second row of a code gives another program's help, its manual nullptr.
struct ExitStatusRow {
  int code;  // OtherExitStatus: every other
  unsigned programs;
  const char* help;
  const char* manual;
};
constexpr int OtherExitStatus = -1;

inline constexpr ExitStatusRow ViewerExitStatuses[] = {
    {0, Program::Every, "normal end (Esc), or --help, --version, a picture written",
     "Normal end (Esc); also after --help, --version and a picture written."},
    {ExitStatus::NowhereToRun, Program::InTerminal, "no terminal to run on",
     "Nowhere to run: no terminal, or no display for the window."},
    {ExitStatus::NowhereToRun, Program::Window, "no display to run on", nullptr},
    {ExitStatus::CommandLine, Program::Every,
     "the command line was refused, or FILE cannot be read",
     "The command line was refused (an unknown option, more than one _FILE_), or _FILE_ cannot "
     "be read, or --png will not write _OUT.png_ (an existing file that is not a PNG picture, no "
     "regular file, standard output a terminal), or --thumbnail's _FILE_ is an XML document "
     "rather than text art (nothing is written, so that the file manager shows its own icon)."},
    {ExitStatus::CannotWrite, Program::InTerminal, "the picture could not be written",
     "--png, --thumbnail: the picture could not be written."},
    {BreakExitCode, Program::Every, "ended by a break (Ctrl+Break, or a signal)",
     "Ended by a break: Ctrl+Break, or a signal."},
    {OtherExitStatus, Program::Every, "a run-time error, reported on standard output",
     "A run-time error while the file was read: the report *Runtime error* _NNN_ *at* "
     "_SSSS_*:*_OOOO_*.* on standard output, and _NNN_ as the exit status (DOS's error numbers: "
     "5 access denied, 6 invalid handle, 8 not enough memory, 161 read fault, 162 general "
     "failure)."},
};
