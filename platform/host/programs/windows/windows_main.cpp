#include "platform/host/programs/windows/windows_main.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/windows/windows_text.h"

int RunViewerOnWindows(const ViewerProgram& program, const DisplayChoice& displays, int argc,
                       wchar_t** argv, const FileShown& shown) {
  // Files and standard streams in binary mode: the bytes written are the
  // bytes the program made, as on every host (no CR put before each LF).
  _fmode = _O_BINARY;
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  UINT outputCodePage = GetConsoleOutputCP();
  if (outputCodePage != 0) SetConsoleOutputCP(CP_UTF8);
  int code = RunViewer(program, displays, argc, pointers.data(), shown);
  if (outputCodePage != 0) SetConsoleOutputCP(outputCodePage);
  return code;
}
