// Text between the program's UTF-8 and Windows' UTF-16.
#pragma once
#include <string>

// The UTF-16 of utf8; false where utf8 is no valid UTF-8.
bool WideFromUtf8(const std::string& utf8, std::wstring& wide);
// The UTF-8 of wide (a lone surrogate becomes U+FFFD).
std::string Utf8FromWide(const wchar_t* wide);
// What the system says of a Windows error code, in one line.
std::string WindowsErrorText(unsigned long error);
