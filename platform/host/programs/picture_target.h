// Where quarven --png OUT and --thumbnail may write: a new file, a PNG
// picture it replaces, an empty file of the caller's (a file manager's
// thumbnailer makes one and reads the picture back through it), or
// standard output ("-") where that is no terminal. Anything else is
// someone's file, or a FIFO or device that could block, and is refused.
#pragma once
#include <string>

#include "platform/host/run/replacing_file.h"

constexpr char StandardStreamName[] = "-";

// What an existing OUT may be; the reason in why when it is refused.
TargetUse PictureTargetRule(const ExistingTarget& target, std::string& why);

// False with the one line that says why standard output cannot take a picture.
bool StandardOutputTakesPicture(std::string& problem);
