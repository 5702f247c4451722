// What a terminal says about its pictures: whether it draws sixel images,
// whether it keeps them at the screen's corner (sixel display mode), its
// cell and window sizes in pixels, its colour registers and largest image.
#pragma once
#include <cstdint>
#include <string>

class TerminalTty;

struct SixelTerminal {
  bool answered = false;  // the device attributes came, and with them every earlier reply
  bool sixel = false;     // the device attributes hold 4
  int displayMode = 0;  // mode 80 as the terminal reports it: 0 unknown, 1 set, 2 reset, 3, 4 fixed
  int cellWidth = 0, cellHeight = 0;      // 0 where not told
  int windowWidth = 0, windowHeight = 0;  // the text area
  int colourRegisters = 0;
  int largestWidth = 0, largestHeight = 0;  // the largest image it shows
};

// The questions, the device attributes last: terminals answer in order, so
// that reply ends the answers.
extern const char SixelQuestions[];
// Only the sizes, after a resize.
extern const char SizeQuestions[];

// Takes the terminal's bytes, picking out the replies; every other byte (keys
// typed meanwhile) goes to `other` unchanged.
class SixelReplyParser {
 public:
  void Feed(uint8_t byte, SixelTerminal& terminal, std::string& other);
  // Whatever is held as the start of a reply is passed on to `other`.
  void Flush(std::string& other);
  // At the end of what came in one read: a lone Esc is a key (replies come
  // whole), so it goes on; a longer start of a sequence waits for the rest.
  void EndOfRead(std::string& other) {
    if (held_.size() == 1) Flush(other);
  }

 private:
  static constexpr size_t LongestReply = 64;
  void Finish(SixelTerminal& terminal, std::string& other);

  std::string held_;  // from ESC
};

// Asks the terminal and waits up to timeoutMs for the device attributes,
// signals or not. Keys typed meanwhile land in `other`.
void AskTerminal(TerminalTty& tty, const char* questions, int timeoutMs, SixelTerminal& terminal,
                 std::string& other);

// Why the terminal cannot show the pictures, or empty when it can;
// kernelKnowsPixels: the tty's size in pixels is known without asking.
std::string SixelProblem(const SixelTerminal& terminal, bool kernelKnowsPixels);
