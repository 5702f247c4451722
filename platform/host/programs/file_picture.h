// quarven --png: every line the loader holds of the file, each as the page
// shows it on its row, in one picture of one text row per line; no
// terminal needed.
#pragma once
#include <memory>

class OutputWriter;
struct ViewerCommandLine;

// Loads the file the run names (or its memory file, for a stream) through
// the program's own loader on an emulated PC of its own, and writes the
// picture.
std::unique_ptr<OutputWriter> MakeFilePictureWriter(const ViewerCommandLine& line);
