// The title of a window showing a file: its name, then the program's.
#pragma once
#include <string>

// For the file named by path (empty: QUARVEN.NFO of the current folder),
// as UTF-8: bytes that are no UTF-8 and control characters as U+FFFD.
std::string WindowTitle(const std::string& path);
