/*
 * Swaps stderr for a custom stream whose writes go both into a string and on to the original
 * stream, and later picks lines out of that string by prefix. The stream's Sink points into the
 * StderrCopy object, so nothing may write through the copy once that object is gone.
 */
#include "platform/host/frontends/window/problem_box.h"

#include <unistd.h>

namespace {

struct Sink {
  std::FILE* original;
  std::string* written;
};

ssize_t WriteThrough(void* cookie, const char* data, size_t size) {
  Sink* sink = static_cast<Sink*>(cookie);
  sink->written->append(data, size);
  size_t done = std::fwrite(data, 1, size, sink->original);
  std::fflush(sink->original);
  return done > 0 ? (ssize_t)done : -1;
}

int CloseSink(void* cookie) {
  delete static_cast<Sink*>(cookie);
  return 0;
}

}  // namespace

StderrCopy::StderrCopy() : original_(stderr) {
  cookie_io_functions_t functions = {nullptr, WriteThrough, nullptr, CloseSink};
  std::FILE* copy = fopencookie(new Sink{original_, &written_}, "w", functions);
  if (!copy) return;
  // Unbuffered, so text is in written_ as soon as it is printed and TakeLines needs no flush
  // first.
  std::setvbuf(copy, nullptr, _IONBF, 0);
  stderr = copy;
}

StderrCopy::~StderrCopy() {
  if (stderr == original_) return;
  std::FILE* copy = stderr;
  // Put back before fclose, which frees the copy and, through CloseSink, its Sink.
  stderr = original_;
  std::fclose(copy);
}

std::string StderrCopy::TakeLines(const std::string& prefix) {
  std::string lines;
  size_t from = 0;
  while (from < written_.size()) {
    size_t end = written_.find('\n', from);
    // An unfinished last line counts as a line.
    if (end == std::string::npos) end = written_.size();
    if (written_.compare(from, prefix.size(), prefix) == 0) {
      lines.append(written_, from, end - from).push_back('\n');
    }
    from = end + 1;
  }
  // Lines without the prefix go too: for prefix "a:", "a:1\nb\na:2" returns "a:1\na:2", and no
  // later call finds b.
  written_.clear();
  if (!lines.empty()) lines.pop_back();
  return lines;
}

bool StderrIsSeen() { return isatty(STDERR_FILENO) == 1; }

bool ShowErrorBox(const char* title, const std::string& text, SDL_Window* parent) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), parent) == 0;
}
