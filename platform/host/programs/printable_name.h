// A file name as it may be written to a terminal: control characters (and,
// outside a UTF-8 locale, every byte above 7Eh) as \xNN, so that no byte of
// a name ever acts on the terminal.
#pragma once
#include <string>

std::string PrintableName(const std::string& name);
