// quarven-trace: the whole run in the emulated machine on the virtual clock,
// in the current directory, printing the machine's state as a JSON line each
// time the program asks for a keystroke and once at the end. With --hide
// (and --show) the first keystroke request runs those transitions instead and
// ends the run as a break does, without the caret.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/transitions.h"
#include "font/font_table.h"
#include "platform/console.h"
#include "platform/host/frontends/script/script_display.h"
#include "platform/host/keys/pc_keys.h"
#include "platform/host/picture/png_image.h"
#include "platform/host/picture/raster.h"
#include "platform/host/programs/art_file.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/trace/trace.h"
#include "platform/host/run/host_system.h"
#include "platform/system.h"
#include "viewer/program_run.h"

namespace {

// With --png, the screen's picture of every object, numbered in order.
std::string pictureFolder;
int pictures = 0;

void SavePicture(Machine& machine, const std::string& at) {
  if (pictureFolder.empty()) return;
  static Raster raster;
  raster.Draw(machine, SteadyPhase);
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++pictures);
  std::string error;
  if (!WritePng(pictureFolder + "/" + number + "-" + at + ".png", raster.pixels(), PictureWidth,
                PictureHeight, error)) {
    std::fflush(stdout);
    std::fprintf(stderr, "quarven-trace: %s; give --png a folder that can be written\n",
                 error.c_str());
    std::_Exit(ExitStatus::CannotWrite);
  }
}

// run: the run that ended, for the exit's object; else nullptr.
void PrintObject(Machine& machine, const std::string& at, const HostRun* run = nullptr) {
  std::string line = TraceObject(machine, at, run);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  SavePicture(machine, at);
}

void DumpFont() {
  static const char Hex[] = "0123456789abcdef";
  for (uint8_t byte : FontTable.bytes) {
    std::fputc(Hex[byte >> 4], stdout);
    std::fputc(Hex[byte & 15], stdout);
  }
  std::fputc('\n', stdout);
}

// Effect numbers for --hide and --show; -1 when not given.
struct Transitions {
  int hide = -1, show = -1;
};
Transitions transitions;

// The transitions on the screen as the start leaves it, each followed by its
// object, then the end of the run with the exit code of a break: run in
// place of the program at its first key request. Nothing here has a
// destructor alive across a call into the core.
void RunTransitions() {
  Machine& machine = CurrentMachine();
  HideScreen((uint8_t)transitions.hide);
  PrintObject(machine, "hide");
  if (transitions.show >= 0) {
    ShowScreen((uint8_t)transitions.show);
    PrintObject(machine, "show");
  }
  SystemExit(BreakExitCode);
}

// Every key request is an object; with --hide, the first runs the
// transitions instead.
void WatchKeyRequest(Machine& machine, KeyPath& keys) {
  PrintObject(machine, "key");
  if (transitions.hide >= 0) keys.EndWith(RunTransitions);
}

// The trace's own status when the program asked for a key after the last
// one given, as the DOS tracer's.
constexpr int KeysRanOutStatus = 2;

// A run whose keys ran out ends with no exit object.
void PrintExit(HostRun& run) {
  if (run.exitCode == ScriptDisplay::KeysRanOut) return;
  PrintObject(CurrentMachine(), "exit", &run);
  std::fflush(stdout);
}

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "quarven-trace: %s\n"
               "usage: quarven-trace [--dos] [--heap BYTES] [--file NAME] [KEY ...]\n"
               "       quarven-trace [--dos] [--heap BYTES] [--file NAME] --hide N [--show M]\n"
               "       quarven-trace --dump-font\n"
               "  KEY: Break, %s\n"
               "  --file NAME: the file named on the program's command line\n"
               "  --dos: read the file exactly as the DOS program does, not as saved\n"
               "       (ANSI art shown as its bytes)\n"
               "  --hide N, --show M: at the first key request, hide transition N and\n"
               "       show transition M (0 to 255), an object after each, then the end\n"
               "       a break gives (exit code 255)\n"
               "  --png DIR: also the screen of each object as DIR/0001-key.png, ...\n"
               "  --dump-font: print the built-in font as 8192 hex digits\n"
               "  --key-code KEY: print KEY's code as 4 hex digits (scan code, character),\n"
               "       or 'break'\n",
               problem.c_str(), PcKey::NamesHelp);
  std::exit(ExitStatus::Usage);
}

int EffectNumber(const char* option, const char* text) {
  char* end = nullptr;
  unsigned long number = std::strtoul(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != 0 || number > 255) {
    Usage(std::string(option) + " needs an effect number 0 to 255, not '" + text + "'");
  }
  return (int)number;
}

}  // namespace

int main(int argc, char** argv) {
  HostRun run;
  std::vector<ScriptKey> keys;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--hide" || arg == "--show") {
      if (++i == argc) Usage(arg + " needs an effect number 0 to 255");
      (arg == "--hide" ? transitions.hide : transitions.show) = EffectNumber(arg.c_str(), argv[i]);
      continue;
    }
    if (arg == "--file") {
      if (++i == argc) Usage("--file needs a file name");
      run.fileArgument = argv[i];
      if (run.fileArgument.empty() || run.fileArgument.size() > MaxFileArgumentLength) {
        Usage("--file needs a name of 1 to 255 bytes");
      }
      continue;
    }
    if (arg == "--dos") {
      run.reading = FileReading::Dos;
      continue;
    }
    if (arg == "--dump-font") {
      DumpFont();
      return 0;
    }
    if (arg == "--key-code") {
      if (++i == argc) Usage("--key-code needs a key name");
      std::optional<ScriptKey> key = ParseScriptKey(argv[i]);
      if (!key) Usage("unknown key '" + std::string(argv[i]) + "'");
      if (key->isBreak) {
        std::puts("break");
      } else {
        std::printf("%04X\n", key->code);
      }
      return 0;
    }
    if (arg == "--png") {
      if (++i == argc) Usage("--png needs a folder for the pictures");
      pictureFolder = argv[i];
      std::error_code error;
      std::filesystem::create_directories(pictureFolder, error);
      if (error) Usage("cannot make the folder '" + pictureFolder + "': " + error.message());
      continue;
    }
    if (arg == "--heap") {
      if (++i == argc) Usage("--heap needs a size in bytes");
      char* end = nullptr;
      unsigned long bytes = std::strtoul(argv[i], &end, 10);
      if (*argv[i] < '0' || *argv[i] > '9' || *end != 0 || bytes > 0xFFFFFFFFul) {
        Usage("--heap needs a size in bytes, not '" + std::string(argv[i]) + "'");
      }
      run.heapBytes = (uint32_t)bytes;
      continue;
    }
    std::optional<ScriptKey> key = ParseScriptKey(arg);
    if (!key) Usage("unknown key '" + arg + "'");
    keys.push_back(*key);
  }
  if (transitions.show >= 0 && transitions.hide < 0) Usage("--show needs a --hide before it");
  if (transitions.hide >= 0 && !keys.empty()) {
    Usage("--hide ends the run at the first key request: give no keys with it");
  }
  ScriptDisplay script(std::move(keys));
  script.WatchKeyRequests(WatchKeyRequest);
  run.onExit = PrintExit;
  ArtFile art;
  ArtForRun forRun(run, art);
  int code = RunOnDisplay("quarven-trace", {&script}, run, RunProgram);
  std::fflush(stdout);
  return code == ScriptDisplay::KeysRanOut ? KeysRanOutStatus : code;
}
