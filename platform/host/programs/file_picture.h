// quarven --png: every line the loader holds of the file, as the pager
// draws lines, in one picture of one text row per line; no terminal needed.
#pragma once
#include <string>

#include "platform/host/run/host_system.h"

// Loads the file run names (run.fileArgument, else QUARVEN.NFO) through the
// program's own loader on an emulated PC of its own, and writes the picture
// to path. Returns the program's exit code: 0 when written, a run-time
// error's number (its report in run.standardOutput) when the file could not
// be read; when the picture cannot be written, -1 with the reason in error.
int WriteFilePicture(const std::string& path, HostRun& run, std::string& error);
