// quarven --png: every line the loader holds of the file, each as the page
// shows it on its row, in one picture of one text row per line; no
// terminal needed.
#pragma once
#include <string>

#include "platform/host/programs/art_file.h"
#include "platform/host/run/host_system.h"

// Loads the file run names (run.fileArgument, else QUARVEN.NFO) through the
// program's own loader on an emulated PC of its own, and writes the picture
// to out ("-": standard output). A streamFd of 0 or more is read whole
// first (stream_input.h) and stands for the file. A file is replaced only once the picture
// is whole. Returns the program's exit code: 0 when written, a run-time
// error's number (its report in run.standardOutput) when the file could not
// be read, BreakExitCode when a signal ended it (nothing written); when the
// picture cannot be written, -1 with the reason in error. ANSI art and
// BinaryText (art_file.h) are drawn whole from their canvas into art.
int WriteFilePicture(const std::string& out, HostRun& run, int streamFd, ArtFile& art,
                     std::string& error);
