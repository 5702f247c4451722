// What a terminal says about its pictures: whether it draws sixel images,
// whether it keeps them at the screen's corner (sixel display mode), its
// cell and window sizes in pixels, its colour registers and largest image;
// and what it says of itself (its name and version, its identification code).
// Its answers are input like any other: every number is bounded, and an
// answer that is malformed is dropped, never taken for keys.
#pragma once
#include <cstdint>
#include <string>

class TerminalTty;

// The largest numbers taken from a terminal; an answer beyond them is no
// answer (a cell or a window), or means no limit short of them (the largest image).
constexpr int LargestCellWidth = 64, LargestCellHeight = 128;
constexpr int LargestWindowSide = 16384;
constexpr int MostColourRegisters = 4096;
// The longest name a terminal's XTVERSION answer is kept to, and the
// largest identification code or firmware version taken from DA2.
constexpr size_t LongestTerminalName = 64;
constexpr int LargestIdentification = 999999;

struct SixelTerminal {
  bool answered = false;  // the device attributes came, and with them every earlier reply
  bool sixel = false;     // the device attributes hold 4
  int displayMode = 0;  // mode 80 as the terminal reports it: 0 unknown, 1 set, 2 reset, 3, 4 fixed
  int cellWidth = 0, cellHeight = 0;      // 0 where not told
  int windowWidth = 0, windowHeight = 0;  // the text area
  int colourRegisters = 0;
  int largestWidth = 0, largestHeight = 0;  // the largest image it shows
  bool kittyGraphics = false;               // it answered the kitty graphics query with OK
  bool kittyRefused = false;  // it answered a kitty graphics command (not the query) with an error
  // XTVERSION's text (printable ASCII only; empty where not told), and the
  // DA2 reply's terminal type and firmware version (-1 where not told).
  std::string name;
  int typeCode = -1, firmware = -1;
};

// The questions, the device attributes last: terminals answer in order, so
// that reply ends the answers.
extern const char SixelQuestions[];
// Only the sizes, after a resize.
extern const char SizeQuestions[];

// Takes the terminal's bytes, picking out the replies; every other byte (keys
// typed meanwhile) goes to `other` unchanged. A control sequence that is
// broken off (by another Esc or a control byte) or longer than any reply,
// and a string sequence (DCS, APC, OSC), never reaches `other`.
class SixelReplyParser {
 public:
  // The longest reply taken; a longer sequence is passed over to its end.
  static constexpr size_t LongestReply = 256;

  void Feed(uint8_t byte, SixelTerminal& terminal, std::string& other);
  // Whatever is held as the start of a sequence is passed on to `other`
  // when it may be a key (a lone Esc, or Esc and one byte), else dropped.
  void Flush(std::string& other);
  // At the end of what came in one read while the run goes on: a lone Esc
  // is a key, so it goes on; a longer start of a sequence waits for the rest.
  void EndOfRead(std::string& other) {
    if (held_.size() == 1 && !passing_) Flush(other);
  }

 private:
  enum class Kind { None, Control, String };
  void Finish(SixelTerminal& terminal, std::string& other);
  void Drop();

  std::string held_;  // from ESC
  Kind kind_ = Kind::None;
  bool passing_ = false;    // passing over the rest of an overlong sequence
  bool stringEsc_ = false;  // an Esc inside a string sequence: ST, or the string is broken off
};

// Asks the terminal and waits up to timeoutMs for the device attributes;
// a resize waits with it, a break ends the wait at once. Keys typed
// meanwhile land in `other`.
void AskTerminal(TerminalTty& tty, const char* questions, int timeoutMs, SixelTerminal& terminal,
                 std::string& other);

// Why the terminal cannot show the pictures, or empty when it can;
// kernelKnowsPixels: the tty's size in pixels is known without asking.
std::string SixelProblem(const SixelTerminal& terminal, bool kernelKnowsPixels);

// The screen's size in pixels: the cells' size times their count where the
// terminal told it, else its window's, else the kernel's; within the
// largest image and the bound on any answer. False where nothing tells it.
bool ScreenPixels(const TerminalTty& tty, const SixelTerminal& terminal, int& width, int& height);
