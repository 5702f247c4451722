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
  bool Begin(int lines, const Machine& machine, std::string& error) override {
    blank_ = lines == 0;
    return png_.Begin(out_, blank_ ? 1 : lines, FontTable.bytes,
                      TextColourRgb(machine, BackgroundOf(PageAttribute)),
                      TextColourRgb(machine, ForegroundOf(PageAttribute)), error);
  }
  bool Line(const uint8_t*, int, const uint16_t* cells, std::string& error) override {
    uint8_t codes[LineCells];
    for (int cell = 0; cell < LineCells; ++cell) codes[cell] = (uint8_t)cells[cell];
    return png_.AddLine(codes, LineCells, error);
  }
  bool Finish(std::string& error) override {
    if (blank_ && !png_.AddLine(nullptr, 0, error)) return false;
    return png_.Finish(error);
  }

  TextLinesPng png_;
  std::FILE* out_ = nullptr;
  bool blank_ = false;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeFilePictureWriter(const ViewerCommandLine&) {
  return std::make_unique<FilePictureWriter>();
}
