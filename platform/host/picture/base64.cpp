/*
 * Turns a byte string into base64 text appended to out, three bytes to four digits, with a shorter
 * tail padded by '='.
 */
#include "platform/host/picture/base64.h"

#include <cstdint>

namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(const std::string& bytes, std::string& out) {
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = (uint32_t)(uint8_t)bytes[i] << 16 | (uint32_t)(uint8_t)bytes[i + 1] << 8 |
                 (uint8_t)bytes[i + 2];
    for (int k = 18; k >= 0; k -= 6) out.push_back(Base64Digits[(v >> k) & 63]);
  }
  size_t left = bytes.size() - i;
  if (left > 0) {
    uint32_t v = (uint32_t)(uint8_t)bytes[i] << 16;
    // One byte left gives two digits and two pads, two bytes three digits and one pad: "M" becomes
    // "TQ==".
    if (left == 2) v |= (uint32_t)(uint8_t)bytes[i + 1] << 8;
    out.push_back(Base64Digits[(v >> 18) & 63]);
    out.push_back(Base64Digits[(v >> 12) & 63]);
    out.push_back(left == 2 ? Base64Digits[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
}
