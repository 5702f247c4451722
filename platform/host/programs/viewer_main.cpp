#include "platform/host/programs/viewer_main.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/host/programs/art_file.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/outputs.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/view_notes.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/run/host_system.h"
#include "platform/host/run/stream_input.h"
#include "platform/host/stop/stop_signals.h"
#include "viewer/program_run.h"

namespace {

// Hands back the status, so that a caller can refuse and leave in one statement.
int Refuse(const ViewerProgram& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
  return ExitStatus::CommandLine;
}

// What the program writes after a break: its report and the ^C.
void WriteReport(const HostRun& run, int code, std::FILE* out) {
  // Written by length, so that a zero byte in the output does not cut it short.
  std::fwrite(run.standardOutput.data(), 1, run.standardOutput.size(), out);
  if (code == BreakExitCode) std::fputs("^C\n", out);
  std::fflush(out);
}

HostRun RunFor(const ViewerCommandLine& line) {
  HostRun run;
  run.fileArgument = line.file;
  run.reading = ChosenReading(line);
  return run;
}

// Whether one of the displays could open; the last one's reason if none.
bool AnyReady(const std::vector<Display*>& displays, std::string& problem) {
  for (Display* display : displays) {
    if (display->Ready(problem)) return true;
  }
  return false;
}

int View(const ViewerProgram& program, const DisplayChoice& displays, const ViewerCommandLine& line,
         ViewerInput& input, const FileShown& shown) {
  HostRun run = RunFor(line);
  run.dropMemoryAtClose = true;
  std::vector<Display*> choice = displays(line);
  if (input.streamFd >= 0) {
    // Nowhere to show it is said at once, not after a stream that may
    // never end has been read.
    std::string problem;
    if (!AnyReady(choice, problem)) {
      std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
      return ExitStatus::NowhereToRun;
    }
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
  ArtForRun forRun(run, art);
  if (shown) {
    run.onFileRead = [&](HostRun& opened) {
      shown(ArtCaption(art), ReadingNote(opened.savedText(), false));
    };
  }
  int code = RunOnDisplay(program.name, choice, run, RunProgram);
  PrintViewNotes(program.name, input, run, art);
  return code;
}

}  // namespace

int RunViewer(const ViewerProgram& program, const DisplayChoice& displays, int argc, char** argv,
              const FileShown& shown) {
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
  if (IsOutput(line)) return WriteOutput(program, line);
  ViewerInput input;
  if (!ChooseViewerInput(program, line, input, problem)) return Refuse(program, problem);
  int code = View(program, displays, line, input, shown);
  CloseViewerInput(input);
  return code;
}
