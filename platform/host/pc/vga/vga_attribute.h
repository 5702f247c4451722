// The VGA's attribute controller as mode 3 sets it: its palette registers
// turn a text colour into a DAC entry; the overscan register colours the border.
#pragma once
#include <cstdint>

constexpr uint8_t AttributePalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t OverscanColour = 0x00;
