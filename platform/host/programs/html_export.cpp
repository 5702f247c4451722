/*
 * Turns the lines of a viewer run into one web page, and decides which existing files such a page
 * may replace. Write keeps the output stream and passes the writer itself to ReadHeldLines, which
 * calls back Begin, then Line for each row, then Finish. Begin sets the look that the later Line
 * calls share, so it has to come first. A false from one of them ends the hand-over.
 */
#include "platform/host/programs/html_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "font/font_table.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/text_lines_html.h"
#include "platform/host/programs/held_lines.h"
#include "platform/host/programs/option_table.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/run/regular_file.h"
#include "viewer/ansi_canvas.h"
#include "viewer/pager.h"

namespace {

constexpr char PageStart[] = "<!DOCTYP";

bool WriteAll(const std::string& bytes, std::FILE* out, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
  // ReadHeldLines returns -1 only where error is not empty, so a failed write must leave its
  // reason here.
  error = std::strerror(errno);
  return false;
}

// The page's title: the file's own name, without its folders.
std::string TitleFor(const ViewerCommandLine& line) {
  if (line.file.empty()) return DefaultFile;
  if (line.file == "-") return "standard input";
  // Either slash ends a folder: "art/old\x.nfo" gives "x.nfo".
  size_t slash = line.file.find_last_of("/\\");
  return slash == std::string::npos ? line.file : line.file.substr(slash + 1);
}

// Each line goes out as it comes, so that only one is ever held.
class HtmlWriter : public OutputWriter, HeldLinesReader {
 public:
  explicit HtmlWriter(std::string title) : title_(std::move(title)) {}

  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    out_ = out;
    return ReadHeldLines(run, *this, error);
  }

 private:
  bool Begin(const HeldLinesStart& start, std::string& error) override {
    look_.font = FontTable.bytes;
    for (int c = 0; c < HtmlPaletteColours; ++c) {
      // The colours belong to the run's machine, which is first known in Begin, not in the
      // constructor.
      look_.palette[c] = TextColourRgb(start.machine, c);
    }
    // Art's cells begin light grey on black; beyond its width the row is black.
    look_.pageAttribute = start.art ? CanvasStartAttribute : PageAttribute;
    look_.brightBackgrounds = start.iceColours;
    return WriteAll(HtmlPageStart(title_, look_), out_, error);
  }
  bool Line(const uint8_t*, int, const uint16_t* cells, int count, std::string& error) override {
    text_.clear();
    AppendHtmlLine(cells, count, look_, text_);
    return WriteAll(text_, out_, error);
  }
  bool Finish(std::string& error) override {
    if (!WriteAll(HtmlPageEnd(), out_, error)) return false;
    // Buffered bytes may fail only when flushed, so success waits for this.
    if (std::fflush(out_) == 0) return true;
    error = std::strerror(errno);
    return false;
  }

  std::string title_;
  HtmlPageLook look_{};
  std::FILE* out_ = nullptr;
  std::string text_;
};

}  // namespace

std::unique_ptr<OutputWriter> MakeHtmlWriter(const ViewerCommandLine& line) {
  return std::make_unique<HtmlWriter>(TitleFor(line));
}

TargetUse HtmlTargetRule(const ExistingTarget& target, std::string& why) {
  if (!S_ISREG(target.mode)) {
    why = "it is " + UnreadableReason(KindOfFile(target.mode), 0);
    return TargetUse::Refuse;
  }
  // Tested before headError, so an empty file is accepted even where its head could not be read.
  if (target.size == 0) return target.callerOwns ? TargetUse::WriteInPlace : TargetUse::Replace;
  if (target.headError != 0) {
    why = std::string("it cannot be read to see whether it is a web page: ") +
          std::strerror(target.headError);
    return TargetUse::Refuse;
  }
  // sizeof counts the closing NUL: 9 - 1 = 8 bytes are compared, case and all. A shorter head
  // fails the length test before memcmp and is refused below.
  if (target.headLength >= sizeof PageStart - 1 &&
      std::memcmp(target.head, PageStart, sizeof PageStart - 1) == 0) {
    return TargetUse::Replace;
  }
  why = "it is not a web page; name a new file for the page, or remove it first";
  return TargetUse::Refuse;
}
