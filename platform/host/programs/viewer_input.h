// What the viewers read: a regular file through its path, as the program
// reads one, or a stream (standard input, a pipe, a FIFO) read whole first.
// "-" names standard input; without FILE, standard input is read where it
// is a pipe or a file given with <, else QUARVEN.NFO as always. Terminals,
// devices and sockets are refused, as they could block or never end.
#pragma once
#include <string>

#include "platform/host/programs/command_line.h"

struct ViewerInput {
  int streamFd = -1;        // a stream to read whole before the run; else the path's file
  bool ownsStream = false;  // streamFd was opened here (a FIFO by name)
  bool named = false;       // FILE or standard input, not the default file
  std::string shownName;    // as notes and messages name it
};

constexpr char DefaultFile[] = "QUARVEN.NFO";

// False with the one line that says why the input is refused. Without FILE
// a default file that cannot be read is no error here.
bool ChooseViewerInput(const ViewerProgram& program, const ViewerCommandLine& line,
                       ViewerInput& input, std::string& problem);
// Closes a stream opened here.
void CloseViewerInput(ViewerInput& input);

// Whether path can be viewed as a regular file; if not, the one line that says why.
bool FileReadable(const std::string& path, std::string& problem);
