// Bytes as base64 (RFC 4648, with padding): kitty's image payloads, the
// font a web page carries inside itself.
#pragma once
#include <string>

void AppendBase64(const std::string& bytes, std::string& out);
