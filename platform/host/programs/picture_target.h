// Where quarven --png OUT may write: a new file, a PNG picture it replaces,
// or standard output ("-") where that is no terminal. Anything else is
// someone's file, or a FIFO or device that could block, and is refused.
#pragma once
#include <string>

constexpr char StandardStreamName[] = "-";

// False with the one line that says why OUT is refused.
bool CheckPictureTarget(const std::string& out, std::string& problem);
