// quarven --text OUT.txt: every line the viewer holds of the file, as read
// and cut to 80 characters, in UTF-8 through the glyphs' pictures
// (text_lines_utf8.h), each ended by an LF.
#pragma once
#include <memory>
#include <string>

#include "platform/host/run/replacing_file.h"

class OutputWriter;
struct ViewerCommandLine;

std::unique_ptr<OutputWriter> MakeTextWriter(const ViewerCommandLine& line);

// What an existing OUT.txt may be: text this writer could have written
// (UTF-8 with LF line ends, no other control character), so that an NFO
// file named in its place by mistake is kept.
TargetUse TextTargetRule(const ExistingTarget& target, std::string& why);
