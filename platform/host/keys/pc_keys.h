// The PC keyboard's key codes as the keyboard BIOS queues them: the
// character code low, the key's scan code high (a key without a character
// has code 0 low). The one table of them, with the names the trace's
// arguments and the tests use.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/key_codes.h"

namespace PcKey {

// A key without a character: its scan code high, 0 low.
constexpr uint16_t ScanOnly(uint8_t scan) { return (uint16_t)(scan << 8); }

constexpr uint16_t Up = ScanOnly(ScanUp), Down = ScanOnly(ScanDown), Left = ScanOnly(ScanLeft),
                   Right = ScanOnly(ScanRight);
constexpr uint16_t PgUp = ScanOnly(ScanPageUp), PgDn = ScanOnly(ScanPageDown),
                   Home = ScanOnly(ScanHome), End = ScanOnly(ScanEnd);
constexpr uint16_t Insert = ScanOnly(ScanInsert), Delete = ScanOnly(ScanDelete);
constexpr uint16_t Esc = ScanOnly(ScanEscape) | EscapeCode, Enter = 0x1C0D, Tab = 0x0F09,
                   Backspace = 0x0E08;
constexpr uint16_t F1 = ScanOnly(ScanF1);
constexpr int FunctionKeys = 12;

// Function key n, 1 to 12; 0 for any other n.
uint16_t Function(int n);
// Shift and function key n, 1 to 10 (scan codes 54h to 5Dh); 0 for others.
uint16_t ShiftFunction(int n);

// Ctrl and a letter ('A' to 'Z', either case): codes 1 to 26 with the
// letter's scan code; 0 for anything else.
uint16_t CtrlLetter(char letter);

// The key that types ASCII code c on the PC keyboard: printable characters
// with their key's scan code, the control codes as Ctrl and a key gives
// them, and 08h, 09h, 0Dh and 1Bh as Backspace, Tab, Enter and Esc.
// 0 for codes no single key types (7Fh and above).
uint16_t ForAscii(uint8_t c);

// A key by name: Up Down Left Right PgUp PgDn Home End Insert Delete Esc
// Enter Tab Backspace F1..F12, Ctrl+A..Ctrl+Z, a single printable character,
// or 0xNN for character code NN with no scan code.
std::optional<uint16_t> FromName(const std::string& name);

// What the trace's usage line says FromName takes.
constexpr char NamesHelp[] =
    "Up Down Left Right PgUp PgDn Home End Insert Delete Esc Enter Tab Backspace F1..F12\n"
    "       Ctrl+A..Ctrl+Z, a single printable character, or 0xNN for character code NN";

}  // namespace PcKey
