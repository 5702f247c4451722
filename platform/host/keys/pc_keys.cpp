/*
 * Builds 16-bit key codes, scan code high and character low, from function key numbers, letters,
 * ASCII codes and names. ForAscii and CtrlLetter share one scan code table, indexed from the space
 * character. FromName tries the named keys first, then each spelled form, and leaves the code
 * itself to the other functions except for 0xNN. The number and letter functions give 0 for no
 * key, FromName an empty optional.
 */
#include "platform/host/keys/pc_keys.h"

namespace PcKey {
namespace {

// Scan codes of the keys that type the printable ASCII characters, 20h-7Eh.
constexpr uint8_t PrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};
constexpr uint8_t FirstPrintable = 0x20, LastPrintable = 0x7E;

// Ctrl+2 gives code 0, Ctrl+\ ] 6 - the codes 1Ch to 1Fh.
constexpr uint16_t CtrlAt = 0x0300;
// Whole key codes, indexed by character code less 1Ch: 1Dh takes entry 1, 0x1B1D.
constexpr uint16_t CtrlRest[4] = {0x2B1C, 0x1B1D, 0x071E, 0x0C1F};

// F1-F10 have scan codes 3Bh-44h; F11 and F12 came later, at 85h and 86h.
constexpr int OldFunctionKeys = 10;
constexpr uint16_t F11 = 0x8500;

struct Named {
  const char* name;
  uint16_t code;
};
constexpr Named NamedKeys[] = {
    {"Up", Up},     {"Down", Down},   {"Left", Left}, {"Right", Right},         {"PgUp", PgUp},
    {"PgDn", PgDn}, {"Home", Home},   {"End", End},   {"Insert", Insert},       {"Delete", Delete},
    {"Esc", Esc},   {"Enter", Enter}, {"Tab", Tab},   {"Backspace", Backspace},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint16_t Function(int n) {
  if (n < 1 || n > FunctionKeys) return 0;
  // The scan code is the high byte, so each step in n adds 0x100: F10 is nine steps past F1, and
  // F12 one past F11, 0x8600.
  if (n <= OldFunctionKeys) return (uint16_t)(F1 + ((n - 1) << 8));
  return (uint16_t)(F11 + ((n - OldFunctionKeys - 1) << 8));
}

uint16_t ShiftFunction(int n) {
  constexpr uint8_t ScanShiftF1 = 0x54;
  if (n < 1 || n > OldFunctionKeys) return 0;
  return ScanOnly((uint8_t)(ScanShiftF1 + n - 1));
}

uint16_t CtrlLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  uint8_t code = (uint8_t)(letter - 'A' + 1);
  // The table is indexed by the capital, so c and C both give code 3 with scan code 2Eh, 0x2E03.
  return (uint16_t)(PrintableScan[letter - FirstPrintable] << 8 | code);
}

uint16_t ForAscii(uint8_t c) {
  switch (c) {
    case 0x00:
      return CtrlAt;
    case 0x08:
      return Backspace;
    case 0x09:
      return Tab;
    case 0x0D:
      return Enter;
    case 0x1B:
      return Esc;
    default:
      break;
  }
  // The switch has already taken 0, 08h, 09h and 0Dh, so 08h comes out as Backspace, 0x0E08, while
  // CtrlLetter gives 0x2308 for H.
  if (c <= 26) return CtrlLetter((char)('A' + c - 1));
  // Only 1Ch to 1Fh get here, since 1Bh left in the switch; the index stays within 0 to 3.
  if (c < FirstPrintable) return CtrlRest[c - 0x1C];
  if (c <= LastPrintable) return (uint16_t)(PrintableScan[c - FirstPrintable] << 8 | c);
  return 0;
}

std::optional<uint16_t> FromName(const std::string& name) {
  for (const Named& key : NamedKeys) {
    if (name == key.name) return key.code;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (name.size() == 3) {
      if (name[2] < '0' || name[2] > '9') return std::nullopt;
      n = n * 10 + name[2] - '0';
    }
    // Two digits can reach 99, and Function turns down what is past 12: F13 gives 0 and so no key.
    if (uint16_t code = Function(n)) return code;
    return std::nullopt;
  }
  if (name.size() == 6 && name.compare(0, 5, "Ctrl+") == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    return CtrlLetter(name[5]);
  }
  if (name.size() == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    int high = HexDigit(name[2]), low = HexDigit(name[3]);
    if (high < 0 || low < 0) return std::nullopt;
    // The scan code stays 0, so 0x41 gives 0x0041 where the name A gives 0x1E41. 0x00 is a valid
    // result of value 0: test the optional, not the number.
    return (uint16_t)(high << 4 | low);
  }
  if (name.size() == 1 && name[0] >= FirstPrintable && name[0] <= LastPrintable) {
    return ForAscii((uint8_t)name[0]);
  }
  return std::nullopt;
}

}  // namespace PcKey
