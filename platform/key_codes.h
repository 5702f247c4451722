// The PC keyboard's codes that the program and the hosts share: the scan
// codes of the navigation keys (a key without a character gives code 0,
// then its scan code) and the character codes of Esc and Ctrl+C.
#pragma once
#include <stdint.h>

constexpr uint8_t ScanEscape = 0x01;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanLeft = 0x4B;
constexpr uint8_t ScanRight = 0x4D;
constexpr uint8_t ScanPageUp = 0x49;
constexpr uint8_t ScanPageDown = 0x51;
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanInsert = 0x52;
constexpr uint8_t ScanDelete = 0x53;
constexpr uint8_t ScanF1 = 0x3B;

constexpr uint8_t EscapeCode = 0x1B;
constexpr uint8_t CtrlCCode = 'C' - '@';  // Ctrl and a letter give its place in the alphabet
