/*
 * Turns the emulated machine's state into one JSON object, built by appending to a single string.
 * Numbers go in as decimal, while screen cells, palette and program output go in as fixed-width
 * hex, so no byte of theirs needs escaping. The font check feeds the "font" field.
 */
#include "platform/host/programs/trace/trace.h"

#include <cstdio>
#include <cstring>

#include "font/font_table.h"
#include "platform/console.h"
#include "platform/host/run/host_system.h"

namespace {

// Highest digit first; bits above the asked digits are dropped. 0x1F with 2 digits shifts by 4,
// then 0, giving "1f".
void AppendHex(std::string& out, unsigned value, int digits) {
  static const char Hex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(Hex[(value >> shift) & 15]);
}

}  // namespace

bool BuiltinFontInstalled(const Machine& machine) {
  const uint8_t* slots = machine.fontBlock0();
  for (int c = 0; c < GlyphCount; ++c) {
    // Glyphs lie FontSlot bytes apart in the machine but GlyphRows apart in the table; the rest of
    // a slot is not compared.
    if (std::memcmp(slots + c * FontSlot, FontTable.bytes + c * GlyphRows, GlyphRows) != 0)
      return false;
  }
  return true;
}

std::string TraceObject(Machine& machine, const std::string& at, const HostRun* run) {
  std::string o;
  o.reserve(12000);
  uint64_t ns = machine.clock().ns();
  o += "{\"at\":\"" + at + "\"";
  o += ",\"frame\":" + std::to_string(machine.frame());
  o += ",\"us\":" + std::to_string(ns / 1000);
  // Column in the low byte, row in the high, both from 0: 0x0204 prints as [5,3].
  uint16_t position = machine.biosWord(BiosCursorPositions);
  o += ",\"cursor\":[" + std::to_string((position & 0xFF) + 1) + "," +
       std::to_string((position >> 8) + 1) + "]";
  o += ",\"shape\":\"";
  AppendHex(o, machine.cursorShape(), 4);
  o += "\",\"attr\":\"";
  AppendHex(o, TextAttribute, 2);
  o += "\",\"text\":\"";
  for (int i = 0; i < TraceCells; ++i) {
    // Character before attribute: 0x1F41 prints as "411f".
    uint16_t cell = machine.cell(i);
    AppendHex(o, cell & 0xFF, 2);
    AppendHex(o, cell >> 8, 2);
  }
  o += "\",\"dac\":\"";
  for (int i = 0; i < 3 * DacEntries; ++i) AppendHex(o, machine.dac()[i], 2);
  o += "\",\"crtc9\":\"";
  AppendHex(o, machine.crtc(0x09), 2);
  o += "\",\"height\":" + std::to_string(machine.biosByte(BiosCharHeight));
  o += ",\"mode\":" + std::to_string(machine.videoMode());
  // Only where blinking is off (iCE colours): bit 7 lights the background.
  if (!machine.blinkEnabled()) o += ",\"blink\":0";
  o += std::string(",\"font\":\"") + (BuiltinFontInstalled(machine) ? "builtin" : "rom") + "\"";
  if (run) {
    o += ",\"code\":" + std::to_string(run->exitCode);
    o += ",\"stdout\":\"";
    for (unsigned char ch : run->standardOutput) AppendHex(o, ch, 2);
    o += "\"";
  }
  o += "}";
  return o;
}
