/*
 * Writes the machine's state at one moment as a single JSON object, and turns key names into key
 * codes with the character in the low byte and the scan code in the high one. TraceObject reads
 * the clock, BIOS data, text cells, palette and font from the machine, and adds a run's exit code
 * and output when given one. ParseTraceKey is independent of it, and neither keeps state between
 * calls.
 */
#include "platform/host/frontends/trace/trace.h"

#include <cstdio>
#include <cstring>

#include "font/font_table.h"
#include "platform/console.h"
#include "platform/host/run/host_system.h"

namespace {

// Highest digit first, zero-padded; bits above the asked digits are dropped.
void AppendHex(std::string& out, unsigned value, int digits) {
  static const char Hex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(Hex[(value >> shift) & 15]);
}

// Scan codes of the letter keys, for Ctrl+letter.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

bool BuiltinFontInstalled(const Machine& machine) {
  // Slots lie 32 bytes apart but the table packs GlyphRows bytes per glyph, so a slot's remaining
  // bytes are not compared.
  const uint8_t* slots = machine.fontBlock0();
  for (int c = 0; c < GlyphCount; ++c) {
    if (std::memcmp(slots + c * 32, FontTable.bytes + c * GlyphRows, GlyphRows) != 0) return false;
  }
  return true;
}

std::string TraceObject(Machine& machine, const std::string& at, const HostRun* run) {
  std::string o;
  // The cells take 8320 digits and the palette 1536, so this holds both without regrowing.
  o.reserve(12000);
  uint64_t ns = machine.clock().ns();
  o += "{\"at\":\"" + at + "\"";
  o += ",\"frame\":" + std::to_string(machine.frame());
  o += ",\"us\":" + std::to_string(ns / 1000);
  // Column low, row high, both from zero: 0x0A05 is written as [6,11].
  uint16_t position = machine.biosWord(0x50);
  o += ",\"cursor\":[" + std::to_string((position & 0xFF) + 1) + "," +
       std::to_string((position >> 8) + 1) + "]";
  o += ",\"shape\":\"";
  AppendHex(o, machine.cursorShape(), 4);
  o += "\",\"attr\":\"";
  AppendHex(o, TextAttribute, 2);
  o += "\",\"text\":\"";
  // Character before attribute: cell 0x0741 becomes 4107.
  for (int i = 0; i < 2080; ++i) {
    uint16_t cell = machine.cell(i);
    AppendHex(o, cell & 0xFF, 2);
    AppendHex(o, cell >> 8, 2);
  }
  o += "\",\"dac\":\"";
  for (int i = 0; i < 768; ++i) AppendHex(o, machine.dac()[i], 2);
  o += "\",\"crtc9\":\"";
  AppendHex(o, machine.crtc(0x09), 2);
  o += "\",\"height\":" + std::to_string(machine.biosByte(0x85));
  o += ",\"mode\":" + std::to_string(machine.videoMode());
  o += std::string(",\"font\":\"") + (BuiltinFontInstalled(machine) ? "builtin" : "rom") + "\"";
  if (run) {
    o += ",\"code\":" + std::to_string(run->exitCode);
    o += ",\"stdout\":\"";
    // Hex keeps the JSON valid whatever bytes the program wrote.
    for (unsigned char ch : run->standardOutput) AppendHex(o, ch, 2);
    o += "\"";
  }
  o += "}";
  return o;
}

std::optional<TraceKey> ParseTraceKey(const std::string& name) {
  struct Named {
    const char* name;
    uint16_t code;
  };
  static const Named Keys[] = {{"Up", 0x4800},   {"Down", 0x5000}, {"PgUp", 0x4900},
                               {"PgDn", 0x5100}, {"Home", 0x4700}, {"End", 0x4F00},
                               {"Esc", 0x011B},  {"F1", 0x3B00}};
  TraceKey key;
  if (name == "Break") {
    key.isBreak = true;
    return key;
  }
  for (const Named& k : Keys) {
    if (name == k.name) {
      key.code = k.code;
      return key;
    }
  }
  // Capitals only: Ctrl+C gives scan 0x2E and character 3, so 0x2E03.
  if (name.size() == 6 && name.compare(0, 5, "Ctrl+") == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    int letter = name[5] - 'A';
    key.code = (uint16_t)(LetterScan[letter] << 8 | (letter + 1));
    return key;
  }
  if (name.size() == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    unsigned value;
    char extra;
    // A count of 2 means a character was left over, as in 0x1g, and the name is refused.
    if (std::sscanf(name.c_str() + 2, "%2x%c", &value, &extra) == 1) {
      key.code = (uint16_t)value;
      return key;
    }
    return std::nullopt;
  }
  if (name.size() == 1 && name[0] >= 0x20 && name[0] < 0x7F) {
    char c = name[0];
    // Only letters get a scan code: a is 0x1E61, but 1 is 0x0031.
    uint8_t scan = 0;
    if (c >= 'a' && c <= 'z') scan = LetterScan[c - 'a'];
    if (c >= 'A' && c <= 'Z') scan = LetterScan[c - 'A'];
    key.code = (uint16_t)(scan << 8 | (uint8_t)c);
    return key;
  }
  return std::nullopt;
}
