/*
 * Writes the held lines as UTF-8 text and decides whether an existing file may give way to them.
 * ReadHeldLines calls back into TextWriter, which converts and writes each line at once and
 * flushes at the end. A failed write or flush puts the system's reason in error and returns false
 * to the reader.
 */
#include "platform/host/programs/text_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/picture/text_lines_utf8.h"
#include "platform/host/programs/held_lines.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/run/regular_file.h"

namespace {

constexpr uint8_t LineFeed = 0x0A, Delete = 0x7F;

bool WriteAll(const std::string& bytes, std::FILE* out, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
  error = std::strerror(errno);
  return false;
}

// Each line goes out as it comes, so that only one is ever held.
class TextWriter : public OutputWriter, HeldLinesReader {
 public:
  int Write(HostRun& run, std::FILE* out, std::string& error) override {
    // Set before the read, since Line and Finish write through it.
    out_ = out;
    return ReadHeldLines(run, *this, error);
  }

 private:
  bool Begin(const HeldLinesStart&, std::string&) override { return true; }
  bool Line(const uint8_t* chars, int length, const uint16_t*, int, std::string& error) override {
    text_.clear();
    AppendUtf8Line(chars, length, text_);
    return WriteAll(text_, out_, error);
  }
  bool Finish(std::string& error) override {
    // fwrite may only have filled the buffer, so a full disk can first show here.
    if (std::fflush(out_) == 0) return true;
    error = std::strerror(errno);
    return false;
  }

  std::FILE* out_ = nullptr;
  std::string text_;
};

// Whether head could begin UTF-8 text of LF-ended lines: a character cut
// off at its end is allowed.
bool LooksLikeOurText(const unsigned char* head, size_t length) {
  for (size_t i = 0; i < length;) {
    unsigned char b = head[i];
    if (b < 0x80) {
      // CR, ESC and tab are refused too, so text with CR LF ends does not pass.
      if ((b < 0x20 && b != LineFeed) || b == Delete) return false;
      ++i;
      continue;
    }
    // Continuation bytes due after the lead byte: E2h gives 2, so E2 96 88 moves i by 3. 80h to
    // C1h give 0 and cannot start a character; F5h and up give 2 here and are caught by the next
    // line.
    size_t more = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    if (more == 0 || b > 0xF4) return false;
    // Stops at the end of the head, so a final E2 96 passes.
    for (size_t k = 1; k <= more && i + k < length; ++k) {
      if ((head[i + k] & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

}  // namespace

std::unique_ptr<OutputWriter> MakeTextWriter(const ViewerCommandLine&) {
  return std::make_unique<TextWriter>();
}

TargetUse TextTargetRule(const ExistingTarget& target, std::string& why) {
  if (!S_ISREG(target.mode)) {
    why = "it is " + UnreadableReason(KindOfFile(target.mode), 0);
    return TargetUse::Refuse;
  }
  // Comes before the head error, so an empty file that cannot be read is still accepted.
  if (target.size == 0) return target.callerOwns ? TargetUse::WriteInPlace : TargetUse::Replace;
  if (target.headError != 0) {
    why = std::string("it cannot be read to see whether it is such text: ") +
          std::strerror(target.headError);
    return TargetUse::Refuse;
  }
  if (LooksLikeOurText(target.head, target.headLength)) return TargetUse::Replace;
  why =
      "it is not UTF-8 text with LF line ends (an NFO file?); name a new file for the text, "
      "or remove it first";
  return TargetUse::Refuse;
}
