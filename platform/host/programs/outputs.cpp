#include "platform/host/programs/outputs.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/file_picture.h"
#include "platform/host/programs/html_export.h"
#include "platform/host/programs/output_writer.h"
#include "platform/host/programs/picture_target.h"
#include "platform/host/programs/printable_name.h"
#include "platform/host/programs/text_export.h"
#include "platform/host/programs/thumbnail.h"
#include "platform/host/programs/view_notes.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/run/regular_file.h"
#include "platform/host/run/replacing_file.h"
#include "platform/host/run/saved_text.h"
#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"

namespace {

struct OutputRow {
  ViewerCommandLine::Action action;
  const char* option;                   // as messages name it
  const char* what;                     // what it writes, as messages name it
  std::string ViewerCommandLine::*out;  // OUT: a file, or "-" for standard output
  TargetRule rule;                      // what an existing OUT may be
  bool binary;                          // never written to a terminal
  bool streamsByName;                   // FILE may name a FIFO, read whole as standard input is
  bool notes;                           // the run's notes after it (a file manager reads none)
  bool textArtOnly;  // refuses an XML document, so that a file manager shows its own icon
  std::unique_ptr<OutputWriter> (*writer)(const ViewerCommandLine& line);
};

// One row per output option. A new output is a row here, its Action, OUT
// and option row in option_table.h, and a writer of its own
// (output_writer.h) that only runs what it needs and writes to the FILE*
// it is given: the signals, the input, the replacing file or standard
// output, the stop and the commit are this file's.
const OutputRow Outputs[] = {
    {ViewerCommandLine::Action::Picture, "--png", "picture", &ViewerCommandLine::picture,
     PictureTargetRule, true, true, true, false, MakeFilePictureWriter},
    {ViewerCommandLine::Action::Thumbnail, "--thumbnail", "picture", &ViewerCommandLine::thumbnail,
     PictureTargetRule, true, false, false, true, MakeThumbnailWriter},
    {ViewerCommandLine::Action::Text, "--text", "text", &ViewerCommandLine::text, TextTargetRule,
     false, true, true, false, MakeTextWriter},
    {ViewerCommandLine::Action::Html, "--html", "page", &ViewerCommandLine::html, HtmlTargetRule,
     false, true, true, false, MakeHtmlWriter},
};

// The first bytes of the file at path, as many as BeginsAsXml looks at
// (fewer where it is shorter or cannot be read: the run says why).
std::string FirstBytes(const std::string& path) {
  std::string bytes;
  OpenedFile file = OpenRegularFile(path.c_str());
  if (file.why != Unreadable::None) return bytes;
  uint8_t chunk[4096];
  uint16_t got = 0;
  while (bytes.size() < XmlLookBytes && ReadOpenFile(file.fd, chunk, sizeof chunk, &got) == 0 &&
         got > 0) {
    bytes.append((const char*)chunk, got);
  }
  CloseOpenFile(file.fd);
  return bytes;
}

// The ending of path's name among the text art's (ArtFiles: ".nfo", ...),
// in any case; empty where it has none of them.
std::string ArtEnding(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return "";
  std::string ending = path.substr(dot);
  for (char& c : ending) c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const std::string endings = std::string(" ") + ArtFiles.list + " ";
  return endings.find(" " + ending + " ") != std::string::npos ? ending : "";
}

const OutputRow* RowFor(const ViewerCommandLine& line) {
  for (const OutputRow& row : Outputs) {
    if (row.action == line.action) return &row;
  }
  return nullptr;
}

// What the program writes (a run-time error's report, the ^C of a break),
// on standard output, or on standard error where standard output carries
// the output.
void WriteReport(const HostRun& run, int code, std::FILE* out) {
  std::fwrite(run.standardOutput.data(), 1, run.standardOutput.size(), out);
  if (code == BreakExitCode) std::fputs("^C\n", out);
  std::fflush(out);
}

class Procedure {
 public:
  Procedure(const ViewerProgram& program, const OutputRow& row, const ViewerCommandLine& line)
      : program_(program), row_(row), line_(line), out_(line.*row.out) {}
  // The handlers stay to the process's end: a stop signal sent late only
  // asks again.
  ~Procedure() { CloseViewerInput(input_); }

  int Run() {
    const bool toStandardOutput = out_ == StandardStreamName;
    std::string problem;
    if (toStandardOutput && row_.binary && !StandardOutputTakesPicture(problem)) {
      return Refuse(problem);
    }
    // Caught before the temporary file is made, so that a stop always
    // finds it to remove (the writers' runs, on the virtual clock, catch
    // none of their own).
    CatchOutputSignals(ReplacingFile::AbandonInSignal);
    // An existing file named as text art is someone's art, even where it
    // is UTF-8 text of LF lines as the text written is.
    struct stat existing;
    const std::string ending = ArtEnding(out_);
    if (!toStandardOutput && row_.action == ViewerCommandLine::Action::Text && !ending.empty() &&
        stat(out_.c_str(), &existing) == 0) {
      return Refuse("will not replace " + PrintableName(out_) + ": its name says it is text art (" +
                    ending + "), which " + row_.option + " reads; name a new file for the " +
                    row_.what + ", such as a .txt");
    }
    if (!toStandardOutput) {
      switch (target_.Open(out_, row_.rule, problem)) {
        case ReplacingFile::Opened::Yes:
          break;
        case ReplacingFile::Opened::Refused:
          return Refuse("will not replace " + PrintableName(out_) + ": " + problem);
        case ReplacingFile::Opened::Failed:
          return CannotWrite(problem);
      }
    }
    if (!ChooseInput(problem)) return Refuse(problem);

    HostRun run;
    run.fileArgument = line_.file;
    run.reading = ChosenReading(line_);
    if (input_.streamFd >= 0 && ReadStream(input_.streamFd, run) == StreamRead::Stopped) {
      return Stopped(run);
    }
    if (row_.textArtOnly &&
        BeginsAsXml(run.fromMemory ? run.memoryFile.substr(0, XmlLookBytes)
                                   : FirstBytes(line_.file.empty() ? DefaultFile : line_.file))) {
      return Refuse(input_.shownName + ": an XML document, not text art: no picture of it");
    }
    std::string error;
    std::FILE* out = toStandardOutput ? stdout : target_.file();
    ArtFile art;
    ArtForRun forRun(run, art);
    int code = row_.writer(line_)->Write(run, out, error);
    // Whatever the run got to, a stop leaves nothing (the target's
    // destructor removes the temporary file).
    if (StopRequested()) return Stopped(run);
    if (code < 0) return CannotWrite(error);
    if (code == 0) {
      bool committed = toStandardOutput ? std::fflush(stdout) == 0 : target_.Commit(error);
      if (!committed) {
        return CannotWrite(error.empty() ? "standard output could not be written" : error);
      }
    }
    WriteReport(run, code, toStandardOutput ? stderr : stdout);
    if (row_.notes) PrintViewNotes(program_.name, input_, run, art);
    return code;
  }

 private:
  bool ChooseInput(std::string& problem) {
    if (!row_.streamsByName && line_.file != StandardStreamName) {
      if (!FileReadable(line_.file, problem)) return false;
      input_.named = true;
      input_.shownName = PrintableName(line_.file);
    } else if (!ChooseViewerInput(program_, line_, input_, problem)) {
      return false;
    }
    if (!input_.named && !FileReadable(DefaultFile, problem)) {
      problem += std::string("; name the file to draw: ") + program_.name + " " + row_.option +
                 " " + PrintableName(out_) + " FILE";
      return false;
    }
    if (input_.streamFd < 0 && SameFile(out_, line_.file.empty() ? DefaultFile : line_.file)) {
      problem =
          PrintableName(out_) + " is the file to draw; name another file for the " + row_.what;
      return false;
    }
    return true;
  }

  int Refuse(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program_.name, problem.c_str());
    return ExitStatus::CommandLine;
  }

  int CannotWrite(const std::string& error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program_.name, PrintableName(out_).c_str(),
                 error.c_str());
    return ExitStatus::CannotWrite;
  }

  int Stopped(const HostRun& run) {
    target_.Abandon();
    WriteReport(run, BreakExitCode, out_ == StandardStreamName ? stderr : stdout);
    return BreakExitCode;
  }

  const ViewerProgram& program_;
  const OutputRow& row_;
  const ViewerCommandLine& line_;
  const std::string& out_;
  ReplacingFile target_;
  ViewerInput input_;
};

}  // namespace

bool IsOutput(const ViewerCommandLine& line) { return RowFor(line) != nullptr; }

bool ChooseOutput(ViewerCommandLine& line, std::string& problem) {
  const OutputRow* chosen = nullptr;
  for (const OutputRow& row : Outputs) {
    if ((line.*row.out).empty()) continue;
    if (chosen) {
      problem = std::string(chosen->option) + " and " + row.option + ": one output at a time";
      return false;
    }
    chosen = &row;
  }
  if (chosen && line.action == ViewerCommandLine::Action::View) line.action = chosen->action;
  return true;
}

int WriteOutput(const ViewerProgram& program, const ViewerCommandLine& line) {
  const OutputRow* row = RowFor(line);
  return row ? Procedure(program, *row, line).Run() : ExitStatus::CommandLine;
}
