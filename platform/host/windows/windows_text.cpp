/*
 * Converts text between UTF-8 and Windows' UTF-16 and words Windows error codes for messages. Both
 * conversions call Windows twice, first for the length and then for the text. WindowsErrorText
 * passes the system's wide text through Utf8FromWide.
 */
#include "platform/host/windows/windows_text.h"

#include <windows.h>

#include <cstdio>

#include "platform/host/run/locale_charset.h"

bool WideFromUtf8(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
  if (utf8.empty()) return true;
  int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), (int)utf8.size(), nullptr, 0);
  // Malformed UTF-8 ends here, with wide left empty.
  if (length <= 0) return false;
  wide.resize((size_t)length);
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), (int)utf8.size(), wide.data(),
                      length);
  return true;
}

std::string Utf8FromWide(const wchar_t* wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The length counts the terminating zero: 1 is empty text and 0 a failure, and both give an
  // empty string.
  if (length <= 1) return std::string();
  std::string utf8((size_t)length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text) message = Utf8FromWide(text);
  // FormatMessageW allocated the buffer, so it is freed here.
  if (text) LocalFree(text);
  // System messages end in a full stop and a line break, which would break up a longer sentence.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  if (message.empty()) {
    char number[32];
    std::snprintf(number, sizeof number, "Windows error %lu", error);
    message = number;
  }
  return message;
}

// The programs write UTF-8 everywhere: the console's output code page is
// set to it while they run, and pipes and files take it as it is.
bool LocaleIsUtf8() { return true; }
