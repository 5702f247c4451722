// The exit statuses of the host programs, beside the program's own: 0 at a
// normal end, a run-time error's number, and BreakExitCode (console.h).
#pragma once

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
