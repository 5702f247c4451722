#include "platform/host/programs/viewer_main.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/host/programs/art_file.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/file_picture.h"
#include "platform/host/programs/picture_target.h"
#include "platform/host/programs/printable_name.h"
#include "platform/host/programs/run_notes.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/thumbnail.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/run/host_system.h"
#include "platform/host/run/regular_file.h"
#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_signals.h"
#include "viewer/program_run.h"

namespace {

int Refuse(const ViewerProgram& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
  return ExitStatus::CommandLine;
}

// What the program writes (a run-time error's report, the ^C of a break),
// on standard output where it writes it, or on standard error where
// standard output carries the picture.
void WriteReport(const HostRun& run, int code, std::FILE* out) {
  std::fwrite(run.standardOutput.data(), 1, run.standardOutput.size(), out);
  if (code == BreakExitCode) std::fputs("^C\n", out);
  std::fflush(out);
}

// The notes of the lines read, or of the art drawn in their place.
void PrintViewNotes(const char* programName, const ViewerInput& input, const HostRun& run,
                    const ArtFile& art) {
  if (!art.shown()) PrintRunNotes(programName, input.shownName, input.named, run);
  for (const std::string& note : ArtNotes(art)) {
    std::fprintf(stderr, "%s: %s: %s\n", programName, PrintableName(input.shownName).c_str(),
                 PrintableName(note).c_str());
  }
}

HostRun RunFor(const ViewerCommandLine& line) {
  HostRun run;
  run.fileArgument = line.file;
  run.lineFeedEnds = line.lineFeeds;
  return run;
}

int WritePicture(const ViewerProgram& program, const ViewerCommandLine& line, ViewerInput& input) {
  std::string problem;
  if (!CheckPictureTarget(line.picture, problem)) return Refuse(program, problem);
  if (!input.named && !FileReadable(DefaultFile, problem)) {
    return Refuse(program, problem + "; name the file to draw: " + program.name + " --png " +
                               PrintableName(line.picture) + " FILE");
  }
  if (input.streamFd < 0 && SameFile(line.picture, line.file.empty() ? DefaultFile : line.file)) {
    return Refuse(program, PrintableName(line.picture) +
                               " is the file to draw; name another file for the picture");
  }
  HostRun run = RunFor(line);
  std::string error;
  ArtFile art;
  int code = WriteFilePicture(line.picture, run, input.streamFd, art, error);
  if (code < 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program.name,
                 PrintableName(line.picture).c_str(), error.c_str());
    return ExitStatus::CannotWrite;
  }
  WriteReport(run, code, line.picture == StandardStreamName ? stderr : stdout);
  PrintViewNotes(program.name, input, run, art);
  return code;
}

int View(const ViewerProgram& program, const DisplayChoice& displays, const ViewerCommandLine& line,
         ViewerInput& input) {
  HostRun run = RunFor(line);
  if (input.streamFd >= 0) {
    // Before the terminal is touched, so that Ctrl+C there is still a
    // signal, which ends the wait as a break.
    CatchStopSignals();
    bool stopped = ReadStream(input.streamFd, run) == StreamRead::Stopped;
    ReleaseSignals();
    if (stopped) {
      WriteReport(run, BreakExitCode, stdout);
      return BreakExitCode;
    }
  }
  ArtFile art;
  ArtForRun forRun(run, false, art);
  int code = RunOnDisplay(program.name, displays(line.pixels), run, RunProgram);
  PrintViewNotes(program.name, input, run, art);
  return code;
}

// The first page for a file manager; the notes of a run would reach no one.
int WriteFirstPage(const ViewerProgram& program, const ViewerCommandLine& line) {
  std::string problem;
  if (!CheckPictureTarget(line.thumbnail, problem)) return Refuse(program, problem);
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
  WriteReport(run, code, line.thumbnail == StandardStreamName ? stderr : stdout);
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
  if (line.action == ViewerCommandLine::Action::Thumbnail) {
    if (!FileReadable(line.file, problem)) return Refuse(program, problem);
    return WriteFirstPage(program, line);
  }
  ViewerInput input;
  if (!ChooseViewerInput(program, line, input, problem)) return Refuse(program, problem);
  int code = line.action == ViewerCommandLine::Action::Picture
                 ? WritePicture(program, line, input)
                 : View(program, displays, line, input);
  CloseViewerInput(input);
  return code;
}
