// What a thumbnail needs of a file that can be read anywhere (Explorer's
// stream, which seeks): its SAUCE record, read from its end however long
// the file, and of its start only what the first page depends on.
//   - BinaryText (by its record): the first page's rows.
//   - Text: up to where the reading's look at the encoding ends (the first
//     Ctrl+Z, or more lines than the viewer holds): a single byte further on
//     could tell UTF-8 from code page 437.
//   - ANSI art: up to the first Ctrl+Z or the end of the art, since a cursor
//     move at its end may draw over the first page.
// The start is read up to a bound; past it the picture is drawn from what
// was read, as from a stream cut short. What is given draws the same first
// page as the whole file does (DrawThumbnail), read in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct ThumbnailSource {
  uint64_t size = 0;  // the file's size in bytes
  // Reads count bytes from offset into out (all of them: offset + count is
  // at most size); false where the read failed or the time is up. Offsets
  // of the start come in order, from 0.
  std::function<bool(uint64_t offset, size_t count, std::string& out)> read;
};

struct ThumbnailBytes {
  std::string bytes;  // what the run reads in place of the file
  bool cut = false;   // the first page needed more than the bound
  uint64_t read = 0;  // bytes read from the source
};

// The most of a SAUCE record and its comment block: read from the end.
size_t SauceTailBytes();

// Reads what the thumbnail needs, at most bound bytes of the start (and
// the SAUCE record); false where a read failed.
bool ReadThumbnailBytes(const ThumbnailSource& source, size_t bound, ThumbnailBytes& result);
