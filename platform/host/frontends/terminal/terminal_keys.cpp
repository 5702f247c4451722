#include "platform/host/frontends/terminal/terminal_keys.h"

#include "platform/host/frontends/terminal/terminal_cells.h"

namespace {

// The keys of the "Esc [ n ~" form by n: the editing keys (Home, Insert,
// Delete, End, PgUp, PgDn) and F1-F12.
uint16_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return PcKey::Home;
    case 2:
      return PcKey::Insert;
    case 3:
      return PcKey::Delete;
    case 4:
    case 8:
      return PcKey::End;
    case 5:
      return PcKey::PgUp;
    case 6:
      return PcKey::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return PcKey::Function(n - 10);  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return PcKey::Function(n - 11);  // F6-F10
    case 23:
    case 24:
      return PcKey::Function(n - 12);  // F11, F12
    default:
      return 0;
  }
}

// The key of a final letter, after "Esc [" (with any parameters) or "Esc O".
uint16_t LetterKey(char final) {
  switch (final) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'H':
      return PcKey::Home;
    case 'F':
      return PcKey::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return PcKey::Function(final - 'P' + 1);  // F1-F4
    default:
      return 0;
  }
}

// The parameters of a control sequence, digits and ';' only, each number at
// most KeyDecoder::MaxParameter. first: the first number (0 when empty);
// second: the next, the modifiers (0 when none).
bool Parameters(const std::string& text, int& first, int& second) {
  first = second = 0;
  int value = 0, index = 0;
  for (char c : text) {
    if (c == ';') {
      ++index;
      value = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > KeyDecoder::MaxParameter) return false;
    if (index == 0) first = value;
    if (index == 1) second = value;
  }
  return true;
}

// The modifiers parameter of Shift alone (1 + 1).
constexpr int ShiftModifier = 2;

// Shift and a function key is a key of its own on the PC (F1-F10); other
// modifiers are ignored.
uint16_t WithModifier(uint16_t key, int modifier) {
  if (modifier != ShiftModifier) return key;
  for (int n = 1; n <= 10; ++n) {
    if (key == PcKey::Function(n)) return PcKey::ShiftFunction(n);
  }
  return key;
}

bool FinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// Whether the parameters of a control sequence are those of a cursor
// report, or its start: digits and ';', a ';' among them, the first number
// 2 or more (a row the viewer never asks about, 1, is F3's). row and column
// are set when there are just two numbers within KeyDecoder::MaxParameter.
bool ReportParameters(const std::string& text, int& row, int& column) {
  row = column = 0;
  int index = 0, value = 0, first = 0;
  bool tooLarge = false;
  for (char c : text) {
    if (c == ';') {
      if (index == 0) first = value;
      ++index;
      value = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (value <= KeyDecoder::MaxParameter) value = value * 10 + (c - '0');
    if (value > KeyDecoder::MaxParameter) tooLarge = true;
  }
  if (index == 0 || first < 2) return false;
  if (index == 1 && !tooLarge && value > 0) {
    row = first;
    column = value;
  }
  return true;
}

}  // namespace

void KeyDecoder::Feed(uint8_t byte, std::vector<uint16_t>& keys) {
  if (dropping_) {
    // The rest of an overlong sequence, up to its final byte, goes unread;
    // a byte no sequence holds ends it and counts for itself.
    if (byte >= 0x20 && byte < 0x7F) {
      if (FinalByte(byte)) dropping_ = false;
      return;
    }
    dropping_ = false;
  }
  if (held_.empty()) {
    if (byte == 0x1B) {
      held_.push_back((char)byte);
    } else {
      Utf8(byte, keys);
    }
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {
    // No key sequence holds this byte: what came before stands for itself.
    Expire(keys);
    Feed(byte, keys);
    return;
  }
  held_.push_back((char)byte);
  if (held_.size() == 2 && held_[1] != '[' && held_[1] != 'O') {
    // Esc and then something that starts no key sequence: two keys.
    held_.clear();
    keys.push_back(PcKey::Esc);
    Feed(byte, keys);
    return;
  }
  Finish(keys);
}

bool KeyDecoder::Finish(std::vector<uint16_t>& keys) {
  if (held_.size() < 3) return false;
  if (held_[1] == 'O') {  // Esc O letter: cursor and function keys in application mode
    uint16_t key = LetterKey(held_[2]);
    if (key) keys.push_back(key);
    held_.clear();
    return true;
  }
  // Esc [ parameters final. The Linux console's F1-F5 are Esc [ [ A-E.
  if (held_[2] == '[') {
    if (held_.size() < 4) return false;
    char letter = held_[3];
    if (letter >= 'A' && letter <= 'E') keys.push_back(PcKey::Function(letter - 'A' + 1));
    held_.clear();
    return true;
  }
  uint8_t last = (uint8_t)held_.back();
  int row = 0, column = 0;
  if (last == 'R' && ReportParameters(held_.substr(2, held_.size() - 3), row, column)) {
    // The terminal's answer, not a key; kept where well formed.
    if (row > 0 && reports_.size() < MostReports) reports_.push_back({row, column});
    held_.clear();
    return true;
  }
  if (!FinalByte(last)) {
    // Parameters and intermediates; an overlong sequence is dropped whole.
    if (held_.size() >= MaxSequence) {
      held_.clear();
      dropping_ = true;
    }
    return false;
  }
  // Modifiers after ';' are ignored but Shift on a function key;
  // parameters that are no numbers, or too large, make the sequence one
  // that no key sends.
  int first = 0, modifier = 0;
  uint16_t key = 0;
  if (Parameters(held_.substr(2, held_.size() - 3), first, modifier)) {
    key = WithModifier(last == '~' ? TildeKey(first) : LetterKey((char)last), modifier);
  }
  if (key) keys.push_back(key);
  held_.clear();
  return true;
}

bool KeyDecoder::HoldsReport() const {
  int row = 0, column = 0;
  return held_.size() > 2 && held_[1] == '[' && ReportParameters(held_.substr(2), row, column);
}

std::vector<CursorReport> KeyDecoder::TakeReports() {
  std::vector<CursorReport> taken;
  taken.swap(reports_);
  return taken;
}

void KeyDecoder::Expire(std::vector<uint16_t>& keys) {
  dropping_ = false;
  if (held_.empty()) return;
  if (HoldsReport()) {  // a report cut short: no keys either
    held_.clear();
    return;
  }
  std::string rest = held_.substr(1);
  held_.clear();
  keys.push_back(PcKey::Esc);
  for (char c : rest) Feed((uint8_t)c, keys);
}

void KeyDecoder::Utf8(uint8_t byte, std::vector<uint16_t>& keys) {
  if (utf8Need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_.push_back((char)byte);
      if (--utf8Need_ > 0) return;
      const uint8_t* b = (const uint8_t*)utf8_.data();
      uint32_t cp = utf8_.size() == 2   ? (b[0] & 0x1Fu) << 6 | (b[1] & 0x3F)
                    : utf8_.size() == 3 ? (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3F)
                                        : 0;
      utf8_.clear();
      uint8_t code = cp >= 0x80 ? CodeForCodePoint(cp) : 0;
      if (code) keys.push_back(code);
      return;
    }
    utf8_.clear();  // a broken character is dropped; this byte starts afresh
    utf8Need_ = 0;
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.push_back((char)byte);
    utf8Need_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    return;
  }
  if (byte < 0x80) Plain(byte, keys);
}

void KeyDecoder::Plain(uint8_t byte, std::vector<uint16_t>& keys) {
  // Terminals send DEL for the Backspace key.
  uint16_t key = byte == 0x7F ? PcKey::Backspace : PcKey::ForAscii(byte);
  if (key) keys.push_back(key);
}
