// terminal_tty.h for the Windows console: VT output (the console interprets
// it with ENABLE_VIRTUAL_TERMINAL_PROCESSING, as Windows Terminal does) on
// standard output, with WriteFile, whether it is the console or a pipe; keys
// from the console's input records, virtual-key codes and Ctrl states turned
// into the bytes a VT terminal sends, so that the one decoder of the tty
// displays reads them; a resize of the console as a wake that redraws.
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/host/frontends/terminal/terminal_tty.h"
#include "platform/host/stop/stop_request.h"
#include "platform/host/stop/stop_signals.h"
#include "platform/host/windows/windows_stop.h"

namespace {

// The console's handles and modes; set before the handlers that use them.
HANDLE input = INVALID_HANDLE_VALUE;   // CONIN$
HANDLE screen = INVALID_HANDLE_VALUE;  // CONOUT$: the console's size and modes
HANDLE output = INVALID_HANDLE_VALUE;  // standard output, where the pictures go
DWORD foundInputMode = 0, foundScreenMode = 0;
bool screenIsConsole = false;
const char* volatile emergencyExtra = nullptr;
const char* volatile screenEnter = nullptr;
const char* volatile screenLeave = nullptr;
volatile LONG resized = 0;

constexpr DWORD RawInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD VtOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
constexpr DWORD CtrlPressed = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD AltPressed = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr int RecordsAtOnce = 64;

struct KeySequence {
  WORD virtualKey;
  const char* bytes;
};

// What an xterm sends for the keys that type no character, and for Esc,
// Enter and Tab (whose records may come without their character).
constexpr KeySequence Sequences[] = {
    {VK_UP, "\x1b[A"},      {VK_DOWN, "\x1b[B"},    {VK_RIGHT, "\x1b[C"},  {VK_LEFT, "\x1b[D"},
    {VK_HOME, "\x1b[H"},    {VK_END, "\x1b[F"},     {VK_PRIOR, "\x1b[5~"}, {VK_NEXT, "\x1b[6~"},
    {VK_INSERT, "\x1b[2~"}, {VK_DELETE, "\x1b[3~"}, {VK_BACK, "\x7f"},     {VK_F1, "\x1bOP"},
    {VK_F2, "\x1bOQ"},      {VK_F3, "\x1bOR"},      {VK_F4, "\x1bOS"},     {VK_F5, "\x1b[15~"},
    {VK_F6, "\x1b[17~"},    {VK_F7, "\x1b[18~"},    {VK_F8, "\x1b[19~"},   {VK_F9, "\x1b[20~"},
    {VK_F10, "\x1b[21~"},   {VK_F11, "\x1b[23~"},   {VK_F12, "\x1b[24~"},  {VK_ESCAPE, "\x1b"},
    {VK_RETURN, "\r"},      {VK_TAB, "\t"},
};

bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

bool WriteAll(HANDLE to, const char* bytes, size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(to, bytes, (DWORD)count, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

void AppendUtf8(wchar_t character, std::string& out) {
  char bytes[4];
  int n = WideCharToMultiByte(CP_UTF8, 0, &character, 1, bytes, sizeof bytes, nullptr, nullptr);
  if (n > 0) out.append(bytes, (size_t)n);
}

// The bytes of one key going down.
void AppendKey(const KEY_EVENT_RECORD& key, std::string& out) {
  DWORD state = key.dwControlKeyState;
  WORD vk = key.wVirtualKeyCode;
  for (const KeySequence& sequence : Sequences) {
    if (vk == sequence.virtualKey) {
      out += sequence.bytes;
      return;
    }
  }
  // Ctrl and a letter is its control code (Ctrl and Alt together is AltGr,
  // which types what the layout gives).
  if ((state & CtrlPressed) && !(state & AltPressed) && vk >= 'A' && vk <= 'Z') {
    out.push_back((char)(vk - 'A' + 1));
    return;
  }
  if (key.uChar.UnicodeChar != 0) AppendUtf8(key.uChar.UnicodeChar, out);
}

// The console as it was found, from a handler or a crash.
void HandBack() {
  if (Valid(output)) {
    WriteAll(output, TerminalTty::EmergencyReset, sizeof TerminalTty::EmergencyReset - 1);
    const char* extra = emergencyExtra;
    if (extra) WriteAll(output, extra, std::strlen(extra));
    const char* leave = screenLeave;
    if (leave) WriteAll(output, leave, std::strlen(leave));
  }
  if (Valid(input)) SetConsoleMode(input, foundInputMode);
  if (screenIsConsole) SetConsoleMode(screen, foundScreenMode);
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

bool TerminalTty::Open(std::string& problem) {
  if (fd_ >= 0) return true;
  input = OpenConsole(L"CONIN$");
  DWORD mode = 0;
  if (!Valid(input) || !GetConsoleMode(input, &mode)) {
    if (Valid(input)) CloseHandle(input);
    input = INVALID_HANDLE_VALUE;
    problem =
        "there is no console to show the viewer on; run quarven.exe in a console (Windows "
        "Terminal, PowerShell, cmd), or quarven-window.exe";
    return false;
  }
  foundInputMode = mode;
  screen = OpenConsole(L"CONOUT$");
  screenIsConsole = Valid(screen) && GetConsoleMode(screen, &foundScreenMode);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!Valid(output)) output = screen;
  fd_ = 1;
  return true;
}

void TerminalTty::Start() {
  if (started_) return;
  CatchTerminalSignals({HandBack, nullptr});
  // Ctrl+C arrives as a key, as in a terminal's raw mode; Ctrl+Break stays
  // the console's (a stop request).
  SetConsoleMode(input, RawInputMode);
  if (screenIsConsole &&
      !SetConsoleMode(screen, foundScreenMode | VtOutputMode | DISABLE_NEWLINE_AUTO_RETURN)) {
    SetConsoleMode(screen, foundScreenMode | VtOutputMode);
  }
  started_ = true;
  if (screenEnter) Write(screenEnter);
}

void TerminalTty::Restore() {
  if (!started_) return;
  started_ = false;
  ReleaseSignals();
  if (screenLeave) Write(screenLeave);
  SetConsoleMode(input, foundInputMode);
  if (screenIsConsole) SetConsoleMode(screen, foundScreenMode);
  emergencyExtra = nullptr;
  screenEnter = nullptr;
  screenLeave = nullptr;
}

void TerminalTty::SetBlocking(bool) {}

long TerminalTty::WriteSome(const char* bytes, size_t count) {
  return WriteAll(output, bytes, count) ? (long)count : -1;
}

bool TerminalTty::Write(const std::string& bytes) {
  return WriteAll(output, bytes.data(), bytes.size());
}

// The console takes every write whole, so the ending never needs the
// emergency reset a stalled terminal does.
bool TerminalTty::WriteEnding(const std::string& bytes, const std::string& report) {
  return Write(bytes + report);
}

TerminalTty::Event TerminalTty::Read(std::string& bytes, int timeoutMs, bool orWritable) {
  ULONGLONG deadline = GetTickCount64() + (ULONGLONG)(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    DWORD waitMs = INFINITE;
    if (timeoutMs >= 0) {
      ULONGLONG now = GetTickCount64();
      waitMs = now >= deadline ? 0 : (DWORD)(deadline - now);
    }
    HANDLE handles[2] = {input, WakeEvent()};
    DWORD woke = WaitForMultipleObjects(2, handles, FALSE, waitMs);
    if (woke == WAIT_OBJECT_0 + 1) {
      DrainWakes();
      return Event::Signal;
    }
    if (woke == WAIT_TIMEOUT) return orWritable ? Event::Writable : Event::Timeout;
    if (woke != WAIT_OBJECT_0) return Event::Closed;
    INPUT_RECORD records[RecordsAtOnce];
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records, RecordsAtOnce, &count)) return Event::Closed;
    bool resize = false;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resize = true;
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      for (WORD n = 0; n < records[i].Event.KeyEvent.wRepeatCount; ++n) {
        AppendKey(records[i].Event.KeyEvent, bytes);
      }
    }
    if (resize) InterlockedExchange(&resized, 1);
    if (!bytes.empty()) return Event::Input;
    if (resize) return Event::Signal;
  }
}

bool TerminalTty::Size(int& columns, int& rows) const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!screenIsConsole || !GetConsoleScreenBufferInfo(screen, &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return columns > 0 && rows > 0;
}

bool TerminalTty::PixelSize(int&, int&) const { return false; }

// A resize event, or a size other than the one last seen (a console that
// gives no events for it).
bool TerminalTty::TakeResize() {
  static int seenColumns = 0, seenRows = 0;
  bool event = InterlockedExchange(&resized, 0) != 0;
  int columns = 0, rows = 0;
  if (!Size(columns, rows)) return event;
  bool changed = columns != seenColumns || rows != seenRows;
  seenColumns = columns;
  seenRows = rows;
  return event || changed;
}

// The pictures go to standard output: what the program writes there lands
// on them.
bool TerminalTty::IsSameTerminal(int fd) const { return fd == 1; }

void TerminalTty::AlsoResetInEmergency(const char* bytes) { emergencyExtra = bytes; }

std::string TerminalTty::TakeScreenLeave() {
  screenLeave = nullptr;
  return leaveScreen_;
}

void TerminalTty::UseScreen(const std::string& enter, const std::string& leave) {
  enterScreen_ = enter;
  leaveScreen_ = leave;
  screenEnter = enterScreen_.c_str();
  screenLeave = leaveScreen_.c_str();
}

void AppendPlainText(const std::string& text, std::string& out) {
  for (char c : text) {
    if ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n') out.push_back(c);
  }
}
