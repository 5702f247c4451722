#include "platform/host/programs/viewer_main.h"

#include <cstdio>

#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/file_picture.h"
#include "platform/host/programs/printable_name.h"
#include "platform/host/programs/run_notes.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/thumbnail.h"
#include "platform/host/run/host_system.h"
#include "platform/host/run/regular_file.h"
#include "viewer/program_run.h"

namespace {

constexpr char DefaultFile[] = "QUARVEN.NFO";

int Refuse(const ViewerProgram& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
  return ExitStatus::CommandLine;
}

// Whether FILE can be viewed; if not, the one line that says why.
bool FileReadable(const std::string& file, std::string& problem) {
  std::string reason;
  if (file.size() > MaxFileArgumentLength) {
    reason = "the name is longer than 255 bytes";
  } else if (CheckRegularFile(file.c_str(), reason)) {
    return true;
  }
  problem = "cannot read " + PrintableName(file) + ": " + reason;
  return false;
}

// The report of a run-time error, on standard output where the program writes it.
void WriteReport(const HostRun& run) {
  std::fwrite(run.standardOutput.data(), 1, run.standardOutput.size(), stdout);
  std::fflush(stdout);
}

int WritePicture(const ViewerProgram& program, const ViewerCommandLine& line,
                 const std::string& file) {
  if (SameFile(line.picture, file)) {
    return Refuse(program, PrintableName(line.picture) +
                               " is the file to draw; name another file for the picture");
  }
  HostRun run;
  run.fileArgument = line.file;
  std::string error;
  int code = WriteFilePicture(line.picture, run, error);
  if (code < 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program.name,
                 PrintableName(line.picture).c_str(), error.c_str());
    return ExitStatus::CannotWrite;
  }
  WriteReport(run);
  PrintRunNotes(program.name, PrintableName(file), !line.file.empty(), run);
  return code;
}

// The first page for a file manager; the notes of a run would reach no one.
int WriteFirstPage(const ViewerProgram& program, const ViewerCommandLine& line) {
  if (SameFile(line.thumbnail, line.file)) {
    return Refuse(program, PrintableName(line.thumbnail) +
                               " is the file to draw; name another file for the picture");
  }
  HostRun run;
  run.fileArgument = line.file;
  std::string error;
  int code = WriteThumbnail(line.thumbnail, line.thumbnailSize, run, error);
  if (code < 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program.name,
                 PrintableName(line.thumbnail).c_str(), error.c_str());
    return ExitStatus::CannotWrite;
  }
  WriteReport(run);
  return code;
}

}  // namespace

int RunViewer(const ViewerProgram& program, const DisplayChoice& displays, int argc, char** argv) {
  ViewerCommandLine line;
  std::string problem;
  if (!ParseViewerCommandLine(program, argc, argv, line, problem)) {
    std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
    PrintUsage(program, stderr);
    std::fprintf(stderr, "Try '%s --help' for more.\n", program.name);
    return ExitStatus::CommandLine;
  }
  switch (line.action) {
    case ViewerCommandLine::Action::Help:
      PrintHelp(program, stdout);
      return 0;
    case ViewerCommandLine::Action::Version:
      PrintVersion(program, stdout);
      return 0;
    default:
      break;
  }
  // Without FILE a missing QUARVEN.NFO is no error: the viewer shows an empty page.
  if (!line.file.empty() && !FileReadable(line.file, problem)) return Refuse(program, problem);
  const std::string file = line.file.empty() ? DefaultFile : line.file;
  if (line.action == ViewerCommandLine::Action::Picture) return WritePicture(program, line, file);
  if (line.action == ViewerCommandLine::Action::Thumbnail) return WriteFirstPage(program, line);

  HostRun run;
  run.fileArgument = line.file;
  int code = RunOnDisplay(program.name, displays(line.pixels), run, RunProgram);
  PrintRunNotes(program.name, PrintableName(file), !line.file.empty(), run);
  return code;
}
