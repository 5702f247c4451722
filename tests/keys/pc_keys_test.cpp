/*
 * Checks the 16-bit codes PcKey gives for a key name, an ASCII character, a Ctrl letter and a
 * function-key number. The high byte is the key's scan code and the low byte its character, 0 for
 * keys that type none. The ways of asking are also compared with one another, so changing one
 * alone fails here.
 */
#include "platform/host/keys/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

TEST(PcKeys, NamesGiveTheirCodes) {
  struct Case {
    const char* name;
    uint16_t code;
  } cases[] = {
      {"Up", 0x4800},     {"PgDn", 0x5100},   {"Esc", 0x011B},    {"Enter", 0x1C0D},
      {"F1", 0x3B00},     {"F10", 0x4400},    {"F11", 0x8500},    {"F12", 0x8600},
      {"Ctrl+A", 0x1E01}, {"Ctrl+C", 0x2E03}, {"Ctrl+Z", 0x2C1A}, {"a", 0x1E61},
      {"Z", 0x2C5A},      {"1", 0x0231},      {" ", 0x3920},      {"~", 0x297E},
      {"0x41", 0x0041},   {"0XfF", 0x00FF},   {"0x00", 0x0000},
  };
  for (const Case& c : cases) {
    std::optional<uint16_t> code = PcKey::FromName(c.name);
    // Stops here on a refused name, since the next line reads the optional's value.
    ASSERT_TRUE(code) << c.name;
    EXPECT_EQ(*code, c.code) << c.name;
  }
}

// Names match whole and by case: "F1x" and "Ctrl+AB" begin with valid names but are refused. "0x
// 1" has the right length, yet a blank is no hex digit.
TEST(PcKeys, UnknownNamesAreRefused) {
  for (const char* name : {"", "up", "F0", "F13", "F01", "F1x", "Ctrl+a", "Ctrl+1", "Ctrl+AB",
                           "0x1", "0x123", "0x1G", "0x 1", "ab", "\x7f", "\x01", "Break"}) {
    EXPECT_FALSE(PcKey::FromName(name)) << name;
  }
}

TEST(PcKeys, EveryAsciiCodeHasTheKeyThatTypesIt) {
  struct Case {
    uint8_t ascii;
    uint16_t code;
  } cases[] = {
      {0x00, 0x0300},
      {0x01, 0x1E01},
      {0x08, PcKey::Backspace},
      {0x09, PcKey::Tab},
      {0x0D, PcKey::Enter},
      {0x1A, 0x2C1A},
      {0x1B, PcKey::Esc},
      {0x1C, 0x2B1C},
      {0x1F, 0x0C1F},
      {0x7F, 0},
      {0x80, 0},
      {0xFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKey::ForAscii(c.ascii), c.code) << (int)c.ascii;
  // A printable character is its own code, on the key its name gives; Ctrl
  // and a letter's key give the letter's control code.
  for (int c = 0x20; c < 0x7F; ++c) {
    uint16_t code = PcKey::ForAscii((uint8_t)c);
    EXPECT_EQ(code & 0xFF, c);
    EXPECT_NE(code >> 8, 0) << c;
    EXPECT_EQ(PcKey::FromName(std::string(1, (char)c)), code) << c;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Only the scan codes are compared: Ctrl+Z (2C1Ah) and Z (2C5Ah) share 2Ch.
    EXPECT_EQ(PcKey::CtrlLetter(letter) >> 8, PcKey::ForAscii((uint8_t)letter) >> 8) << letter;
    // Ctrl+H, I and M type the codes of Backspace, Tab and Enter, and those keys come first.
    if (letter != 'H' && letter != 'I' && letter != 'M') {
      // The letter's place in the alphabet is its control code: 'Z' gives 26, or 1Ah.
      EXPECT_EQ(PcKey::CtrlLetter(letter), PcKey::ForAscii((uint8_t)(letter - 'A' + 1))) << letter;
    }
  }
}

TEST(PcKeys, FunctionKeysOutsideOneToTwelveHaveNoCode) {
  EXPECT_EQ(PcKey::Function(0), 0);
  EXPECT_EQ(PcKey::Function(13), 0);
  // F1 to F10 have consecutive scan codes from 3Bh, so F5 is 3Bh + 4.
  EXPECT_EQ(PcKey::Function(5), 0x3F00);
}
