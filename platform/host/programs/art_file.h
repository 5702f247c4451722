// ANSI art and BinaryText for the host's runs: a file whose text holds a
// control sequence (Esc '['), or whose SAUCE record says ANSi or
// BinaryText, is drawn as ANSI.SYS drew it onto a canvas, and the pager
// pages the canvas in place of the file's lines. The file is looked at
// when the program opens it, so that a stop ends the reading as it ends
// the program's own, and the bytes are read once: for art the loader then
// reads the same bytes from memory. DOS reading (--dos) shows the bytes as
// the DOS program does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/run/host_system.h"
#include "viewer/ansi_canvas.h"
#include "viewer/sauce.h"

struct ArtFile {
  enum class Kind { None, Ansi, BinaryText };
  Kind kind = Kind::None;
  SauceRecord sauce = {};
  uint32_t width = 0;                 // the file's own width in characters (80 unless SAUCE says)
  bool rowsCut = false;               // drawn past the rows the viewer holds
  bool columnsCut = false;            // wider than the 80 columns shown
  bool bytesCut = false;              // longer than the viewer reads
  std::unique_ptr<uint16_t[]> cells;  // MaxLines rows of CanvasColumns
  AnsiCanvas canvas = {};
  // While the file is looked at: its last bytes, or BinaryText's cells;
  // and a piece of text turned into code page 437.
  std::string held, decoded;

  bool shown() const { return kind != Kind::None; }
  bool iceColours() const {
    return shown() && sauce.present && sauce.problem == SauceProblem::None && sauce.iceColours;
  }
};

// The most of a file that is read for its picture, as much as of a stream.
constexpr size_t MaxArtBytes = 64u << 20;

// Decides from the file's bytes (its name for a .bin without a record) and
// draws it if it is art. Text in UTF-8 or UTF-16 is drawn as the reading
// as saved turns it into code page 437. The bytes are taken piece bytes at
// a time, as a file's are read; the picture is the same for any size.
void DrawArt(const std::string& bytes, const std::string& name, ArtFile& art,
             size_t piece = SIZE_MAX);

// For the length of one run: once the program has opened its file (or
// stream), reads it, draws it into art if it is art and hands it to the
// pager; the pager has its lines back when this ends. art outlives it.
// With DOS reading (run.reading) nothing is drawn.
class ArtForRun {
 public:
  ArtForRun(HostRun& run, ArtFile& art);
  ~ArtForRun();
  ArtForRun(const ArtForRun&) = delete;
  ArtForRun& operator=(const ArtForRun&) = delete;

 private:
  HostRun& run_;
};

// The SAUCE title, author, group and date as one line of UTF-8, for a
// window's title or the page's bar: "Title by Author of Group, 1996-07-04";
// "" when the record gives none of them or was not used.
std::string ArtCaption(const ArtFile& art);

// Lines for the after-run notes (each without the program's name): what the
// record says, why it was not used, what of the picture was left out.
std::vector<std::string> ArtNotes(const ArtFile& art);
