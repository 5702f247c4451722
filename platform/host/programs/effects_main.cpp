// quarven-effects: the screen transitions one after another, each on a page
// of text art, in the emulated PC on the real clock, shown on the terminal
// (or, with --window where SDL2 is built in, in a window).
// Each hide transition is followed by the show transition that makes the
// screen usable again, and the page comes back where the hide overwrote it.
// A key steps to the next transition; Esc or Ctrl+C ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effects/palette_fades.h"
#include "effects/transitions.h"
#include "font/font_table.h"
#include "platform/console.h"
#include "platform/host/programs/exit_status.h"
#include "platform/host/programs/run_on_display.h"
#include "platform/host/programs/terminal_displays.h"
#ifdef QUARVEN_WITH_WINDOW
#include "platform/host/frontends/window/window_display.h"
#endif
#include "platform/pc_numbers.h"
#include "platform/run_time.h"
#include "platform/video_bios.h"

namespace {

#ifdef QUARVEN_WITH_WINDOW
constexpr char WindowOption[] = " [--window | --pixels] [--first N]";
#else
constexpr char WindowOption[] = " [--pixels] [--first N]";
#endif

constexpr int ArtRows = 23;                 // rows 2 to 24, between the caption and the key help
constexpr uint8_t CaptionAttribute = 0x40;  // black on red
constexpr uint8_t ArtAttribute = 0x07;
constexpr uint8_t HelpAttribute = 0x70;

// Pauses in displayed frames (70 a second), so that the display shows what
// was drawn at the next frame.
constexpr int PageShownFrames = 105;  // the page before each hide
constexpr int HiddenFrames = 50;      // the hidden screen before the show

// Our own page for when no sample file is found: code page 437 blocks,
// shades and frames.
std::vector<std::string> BuiltinArt() {
  // "FX" in full blocks, '#' marking a block.
  const char* const letters[] = {"#######   ##   ##", "##         ## ##", "#####       ###",
                                 "##         ## ##", "##        ##   ##"};
  auto blocks = [](const char* pattern) {
    std::string line = "      ";
    for (const char* p = pattern; *p; ++p) line.push_back(*p == '#' ? '\xDB' : ' ');
    return line;
  };
  auto framed = [](const std::string& text) {
    std::string line = "    \xBA  " + text;
    line.resize(4 + 1 + 70, ' ');
    return line + "\xBA";
  };
  auto frameRule = [](char left, char right) {
    return std::string(4, ' ') + left + std::string(70, '\xCD') + right;
  };
  auto tableRule = [](char left, char middle, char right) {
    const char bar = '\xC4';
    return std::string(4, ' ') + left + std::string(8, bar) + middle + std::string(9, bar) +
           middle + std::string(8, bar) + right;
  };
  std::string band;
  const char shades[] = "\xB0\xB1\xB2";
  for (int i = 0; i < 3; ++i) band += std::string(8, shades[i]);
  band += std::string(16, '\xDB');
  for (int i = 2; i >= 0; --i) band += std::string(8, shades[i]);
  return {
      "",
      blocks(letters[0]) + "        \xB0\xB1\xB2\xDB QUARVEN \xDB\xB2\xB1\xB0",
      blocks(letters[1]),
      blocks(letters[2]) + "            screen effects",
      blocks(letters[3]),
      blocks(letters[4]),
      "",
      frameRule('\xC9', '\xBB'),
      framed("Fades, row wipes, a squash of the character cells and a collapse"),
      framed("of the screen into its middle row, each followed by the way back."),
      frameRule('\xC8', '\xBC'),
      "",
      "  " + band,
      "",
      "      \x01 one      \x02 two      \x03 three      \x04 four      \x05 five      \x06 six",
      "",
      tableRule('\xDA', '\xC2', '\xBF'),
      "    \xB3  rows  \xB3 columns \xB3  cells \xB3",
      tableRule('\xC3', '\xC5', '\xB4'),
      "    \xB3    25  \xB3    80   \xB3  2000  \xB3",
      tableRule('\xC0', '\xC1', '\xD9'),
  };
}

// The first page of a DOS text file: lines end at CR, LF or CR LF, the file
// at its first Ctrl+Z; each line cut to 80 characters.
std::vector<std::string> FirstPage(const std::string& bytes) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < bytes.size() && (int)lines.size() <= ArtRows; ++i) {
    char c = bytes[i];
    if (c == '\x1A') break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if ((int)lines.back().size() < ScreenColumns) {
      lines.back().push_back(c);
    }
  }
  lines.resize(ArtRows);
  return lines;
}

// QUARVEN.NFO of the current folder, else the bundled sample (from the
// source folder or a build folder inside it), else our own page.
std::vector<std::string> LoadArt(const char* programPath) {
  std::vector<std::string> places = {"QUARVEN.NFO", "samples/QUARVEN.NFO"};
  std::string program = programPath;
  size_t slash = program.rfind('/');
  if (slash != std::string::npos) {
    places.push_back(program.substr(0, slash) + "/../samples/QUARVEN.NFO");
  }
  for (const std::string& place : places) {
    std::ifstream in(place, std::ios::binary);
    if (in) return FirstPage(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::vector<std::string> lines = BuiltinArt();
  lines.resize(ArtRows);
  return lines;
}

std::vector<std::string> art;
int firstTransition = 0;  // index into Transitions

void WriteRow(int row, const std::string& text, uint8_t attribute) {
  for (int x = 0; x < ScreenColumns; ++x) {
    uint8_t ch = x < (int)text.size() ? (uint8_t)text[x] : ' ';
    WriteScreenCell((uint16_t)((row - 1) * ScreenColumns + x), (uint16_t)(attribute << 8 | ch));
  }
}

// Straight into text memory, so that no byte of the art is taken as a control.
void DrawPage(const TransitionPair& t) {
  char caption[ScreenColumns + 1];
  std::snprintf(caption, sizeof caption, " %d/%d  Hide %d: %s, then show %d", t.hide,
                TransitionPairCount, t.hide, t.name, t.show);
  WriteRow(1, caption, CaptionAttribute);
  for (int r = 0; r < ArtRows; ++r) WriteRow(2 + r, art[r], ArtAttribute);
  WriteRow(25, " Any key: the next transition    Esc: end", HelpAttribute);
}

void Hold(int frames) {
  for (int i = 0; i < frames; ++i) WaitRetrace();
}

// Any key but Esc and Ctrl+C; a key without a character code leaves its
// scan code to take too.
bool NextWanted() {
  uint8_t key = ReadKeyCode();
  if (key == 0) ReadKeyCode();
  return key != EscapeCode && key != CtrlCCode;  // a raw terminal gives Ctrl+C as a key
}

void RunDemo() {
  StartRunTime();
  StartConsole();
  SelectDisplayPage(0);
  LoadUserFont(FontTable.bytes, GlyphCount, 0, 0, GlyphRows);
  HideCursor();
  for (int i = firstTransition;; i = (i + 1) % TransitionPairCount) {
    const TransitionPair& t = TransitionPairs[i];
    DrawPage(t);
    Hold(PageShownFrames);
    HideScreen(t.hide);
    Hold(HiddenFrames);
    ShowScreen(t.show);
    if (t.blanksText) DrawPage(t);
    if (!NextWanted()) break;
  }
  SetTextMode();
  TextAttribute = ArtAttribute;
  ClearWindow();
  ShowCursor();
  EndProgram(0);
}

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "quarven-effects: %s\n"
               "usage: quarven-effects%s\n"
               "  Shows QUARVEN.NFO of the current folder, else the bundled sample;\n"
               "  --first N begins with transition N (1 to %d).\n",
               problem.c_str(), WindowOption, TransitionPairCount);
  std::exit(ExitStatus::Usage);
}

}  // namespace

int main(int argc, char** argv) {
  [[maybe_unused]] bool inWindow = false;
  bool pixels = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
#ifdef QUARVEN_WITH_WINDOW
    if (arg == "--window") {
      inWindow = true;
      continue;
    }
#endif
    if (arg == "--pixels") {
      pixels = true;
      continue;
    }
    if (arg == "--first") {
      char* end = nullptr;
      long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
      if (i + 1 == argc || *argv[i + 1] == 0 || *end != 0 || n < 1 || n > TransitionPairCount) {
        Usage("--first needs a transition number 1 to " + std::to_string(TransitionPairCount));
      }
      firstTransition = (int)n - 1;
      ++i;
      continue;
    }
    Usage("unexpected argument '" + arg + "'");
  }
  art = LoadArt(argv[0]);
  HostRun run;
#ifdef QUARVEN_WITH_WINDOW
  if (inWindow) {
    WindowDisplay window("QUARVEN EFFECTS");
    return RunOnDisplay("quarven-effects", {&window}, run, RunDemo);
  }
#endif
  TerminalDisplays terminal;
  return RunOnDisplay("quarven-effects", terminal.Choice(pixels), run, RunDemo);
}
