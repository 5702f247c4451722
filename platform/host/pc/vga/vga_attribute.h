// The VGA's attribute controller as mode 3 sets it: its palette registers
// turn a text colour into a DAC entry; the overscan register colours the border.
#pragma once
#include <cstdint>

constexpr uint8_t AttributePalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t OverscanColour = 0x00;

// A text attribute's colours: the foreground in bits 0-3, the background in
// bits 4-6 (bit 7 makes the cell blink).
constexpr int ForegroundOf(uint8_t attribute) { return attribute & 15; }
constexpr int BackgroundOf(uint8_t attribute) { return (attribute >> 4) & 7; }
constexpr uint8_t BlinkBit = 0x80;
// The background as the attribute controller shows it: with blinking
// switched off, bit 7 lights it, which gives 16 backgrounds.
constexpr int ShownBackgroundOf(uint8_t attribute, bool blinkEnabled) {
  return blinkEnabled ? BackgroundOf(attribute) : attribute >> 4;
}

// The DAC entry, three 6-bit values of dac, that a text colour (0-15) shows.
constexpr const uint8_t* TextColourEntry(const uint8_t* dac, int textColour) {
  return dac + 3 * AttributePalette[textColour & 15];
}
