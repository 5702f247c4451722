// quarven --thumbnail SIZE FILE OUT.png, for file managers: the picture
// of thumbnail_picture.h as a PNG file.
#pragma once
#include <memory>

// Declared only: the option table includes this header for the sizes.
class OutputWriter;
struct ViewerCommandLine;

// The sizes file managers ask for run from 128 to 1024 ("xx-large").
constexpr int MinThumbnailSize = 1, MaxThumbnailSize = 1024;

// Draws the thumbnail of the file the run names and writes it.
std::unique_ptr<OutputWriter> MakeThumbnailWriter(const ViewerCommandLine& line);
