// The controlling terminal: raw mode while the viewer runs, its size, key
// input that the stop module's wakes interrupt, and the terminal handed back
// as it was found on every end, signals and crashes included (the handlers
// are the stop module's, stop/stop_signals.h).
#pragma once
#include <cstddef>
#include <string>

class TerminalTty {
 public:
  enum class Event { Input, Timeout, Signal, Closed, Writable };

  TerminalTty() = default;
  TerminalTty(const TerminalTty&) = delete;
  TerminalTty& operator=(const TerminalTty&) = delete;
  ~TerminalTty() { Restore(); }

  // Opens /dev/tty (once); false with the reason when there is no terminal.
  bool Open(std::string& problem);
  int fd() const { return fd_; }
  // Raw mode (once), and the handlers that give the terminal back on a
  // crash, a stop or a second break signal.
  void Start();
  // Gives the terminal its mode back and removes the handlers.
  void Restore();

  // Writes all of bytes; false once the terminal is gone.
  bool Write(const std::string& bytes);
  // The last bytes of a run, then report. Where the terminal does not take
  // them in the ending's short wait (a signal came, and it reads nothing),
  // what it has not read is dropped and the emergency reset goes out
  // instead, before report, so that it is never left inside a picture.
  // False once the terminal is gone.
  bool WriteEnding(const std::string& bytes, const std::string& report);
  // Writes what the terminal takes now, without waiting: the count written
  // (0 when it takes nothing), -1 once the terminal is gone.
  long WriteSome(const char* bytes, size_t count);
  // Waits up to timeoutMs (-1: no limit) for input and appends what came.
  // Signal: a wake came first (a stop request, a resize or a continue).
  // With orWritable, also ends when the terminal would take more output
  // (Writable), input going first.
  Event Read(std::string& bytes, int timeoutMs, bool orWritable = false);
  bool Size(int& columns, int& rows) const;
  // The text area in pixels, where the terminal tells the kernel.
  bool PixelSize(int& width, int& height) const;
  // The terminal was resized or the process continued since the last call.
  bool TakeResize();
  // fd is this terminal too (so what goes to it lands on the picture).
  bool IsSameTerminal(int fd) const;

  // What a signal or crash writes before the mode goes back: the end of a
  // picture the terminal may be taking, colours reset, scrolling over the
  // whole screen, the cursor shown, the normal character set, a new line.
  static constexpr char EmergencyReset[] = "\x1b\\\x1b[0m\x1b[r\x1b[?25h\x1b(B\x0f\r\n";
  // Colours reset, scrolling over the whole screen, the screen cleared: what
  // an ending that leaves no picture writes, and what a notice follows.
  static constexpr char ClearAll[] = "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  // The cursor hidden and shown; the end of a control string (an image).
  static constexpr char HideCursor[] = "\x1b[?25l";
  static constexpr char ShowCursor[] = "\x1b[?25h";
  static constexpr char StringTerminator[] = "\x1b\\";
  // A mode of the display's own that a signal or crash is to put back too,
  // written after EmergencyReset; bytes must outlive the run.
  void AlsoResetInEmergency(const char* bytes);
  // The screen the run is shown on, set before Start: enter goes out once
  // raw mode is on (and again when continued after a stop), leave when the
  // terminal is handed back, in an emergency too, last.
  void UseScreen(const std::string& enter, const std::string& leave);
  // The bytes that leave the screen, for an ending to send with its last
  // ones; Restore and the emergency then write them no more.
  std::string TakeScreenLeave();

 private:
  void SetBlocking(bool blocking);

  std::string enterScreen_, leaveScreen_;
  int fd_ = -1;
  bool started_ = false;
  bool nonBlocking_ = false;
};

// Appends only text's printable ASCII and line ends: a report is ours, but
// goes out as plain text all the same.
void AppendPlainText(const std::string& text, std::string& out);
