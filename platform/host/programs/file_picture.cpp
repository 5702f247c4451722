/*
 * Writes a text or art file as one PNG picture, a row for each line. Write passes the writer
 * itself to ReadHeldLines as the reader; Begin then picks the picture's form from the start data,
 * Line adds a row and Finish completes the PNG. The choice made in Begin, cells with 16 colours or
 * codes in two, is kept in art_ and must hold for every later call.
 */
#include "platform/host/programs/file_picture.h"

#include "font/font_table.h"
#include "platform/host/pc/vga/vga_attribute.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/text_lines_png.h"
#include "platform/host/programs/held_lines.h"
#include "platform/host/programs/output_writer.h"
#include "viewer/pager.h"

namespace {

// Each line a row of the picture; a file without lines gives one blank
// row, as a picture holds at least one.
class FilePictureWriter : public OutputWriter, HeldLinesReader {
 public:
  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    out_ = out;
    return ReadHeldLines(run, *this, error);
  }

 private:
  // Lines in the page's two colours; art in its own, all 16.
  bool Begin(const HeldLinesStart& start, std::string& error) override {
    blank_ = start.lines == 0;
    art_ = start.art;
    iceColours_ = start.iceColours;
    int rows = blank_ ? 1 : start.lines;
    if (art_) {
      uint32_t colours[16];
      for (int i = 0; i < 16; ++i) colours[i] = TextColourRgb(start.machine, i);
      return png_.BeginCells(out_, rows, FontTable.bytes, colours, error);
    }
    return png_.Begin(out_, rows, FontTable.bytes,
                      TextColourRgb(start.machine, BackgroundOf(PageAttribute)),
                      TextColourRgb(start.machine, ForegroundOf(PageAttribute)), error);
  }
  bool Line(const uint8_t*, int, const uint16_t* cells, int count, std::string& error) override {
    if (art_) return png_.AddCells(cells, count, iceColours_, error);
    uint8_t codes[LineCells];
    // The low byte of a cell is its character code. The attribute above it is dropped, as the two
    // colours were fixed in Begin.
    for (int cell = 0; cell < LineCells; ++cell) codes[cell] = (uint8_t)cells[cell];
    return png_.AddLine(codes, LineCells, error);
  }
  bool Finish(std::string& error) override {
    // Begin announced one row for a file without lines, so that row is added here, before the PNG
    // is finished.
    if (blank_ &&
        !(art_ ? png_.AddCells(nullptr, 0, false, error) : png_.AddLine(nullptr, 0, error))) {
      return false;
    }
    return png_.Finish(error);
  }

  TextLinesPng png_;
  std::FILE* out_ = nullptr;
  bool blank_ = false, art_ = false, iceColours_ = false;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeFilePictureWriter(const ViewerCommandLine&) {
  return std::make_unique<FilePictureWriter>();
}
