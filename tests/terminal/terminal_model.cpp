/*
 * Plays the part of a terminal for the presenter's tests: it takes output bytes and keeps the
 * resulting cells, cursor, margins and pen. Feed splits the stream into characters, controls and
 * sequences; Put writes characters, while Csi handles sequences and passes colours on to Sgr.
 * Kinds of escape sequence are logged for count, and input the model does not accept is reported
 * through Error. Two pieces of state link the steps: last_ says whether a repeat is allowed now,
 * and pendingWrap_ delays the move to the next line.
 */
#include "tests/terminal/terminal_model.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> values;
  std::stringstream in(parameters);
  std::string item;
  while (std::getline(in, item, ';')) values.push_back(item.empty() ? 0 : std::stoi(item));
  // getline yields no item after a final separator, so "5;" would give only 5; this adds the empty
  // last one as 0.
  if (!parameters.empty() && parameters.back() == ';') values.push_back(0);
  return values;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

int TerminalModel::count(const std::string& kind) const {
  return (int)std::count(seen_.begin(), seen_.end(), kind);
}

// Takes only the background from the pen, never its foreground. Without background erase the cell
// keeps its defaults, so output that relies on coloured erasing shows up as a wrong cell.
ModelCell TerminalModel::Erased() const {
  ModelCell c;
  if (backgroundErase_) {
    c.bgDefault = pen_.bgDefault;
    c.bg = pen_.bg;
  }
  return c;
}

void TerminalModel::Feed(const std::string& input) {
  // A sequence or UTF-8 character cut off at the end of one call is kept in partial_ and read
  // again from its first byte, together with the next input.
  std::string bytes = partial_ + input;
  partial_.clear();
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t b = (uint8_t)bytes[i];
    if (b == 0x1B) {
      if (i + 1 >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      if (bytes[i + 1] == '(' && i + 2 < bytes.size() && bytes[i + 2] == 'B') {
        seen_.push_back("ESC ( B");
        last_ = 0;  // ASCII as the character set: what we show anyway
        i += 3;
        continue;
      }
      if (bytes[i + 1] == 'M') {
        seen_.push_back("ESC M");
        last_ = 0;
        ReverseIndex();
        i += 2;
        continue;
      }
      if (bytes[i + 1] != '[') {
        Error("ESC " + Hex((uint8_t)bytes[i + 1]));
        i += 2;
        continue;
      }
      size_t j = i + 2;
      while (j < bytes.size() && (uint8_t)bytes[j] >= 0x20 && (uint8_t)bytes[j] <= 0x3F) ++j;
      if (j >= bytes.size()) {
        partial_ = bytes.substr(i);
        return;
      }
      uint8_t final = (uint8_t)bytes[j];
      // A control byte has ended the scan early. The sequence is dropped and the control with it,
      // not carried out.
      if (final < 0x40 || final > 0x7E) {
        Error("control " + Hex(final) + " inside a sequence");
      } else {
        Csi(bytes.substr(i + 2, j - i - 2), (char) final);
      }
      i = j + 1;
      continue;
    }
    if (b == '\r') {
      last_ = 0;
      column_ = 0;
      pendingWrap_ = false;
      ++i;
      continue;
    }
    if (b == '\n') {
      last_ = 0;
      LineFeed();
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      Error("control byte " + Hex(b));
      ++i;
      continue;
    }
    if (b < 0x80) {
      Put(b);
      ++i;
      continue;
    }
    int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0) {
      Error("stray UTF-8 byte " + Hex(b));
      ++i;
      continue;
    }
    if (i + length > bytes.size()) {
      partial_ = bytes.substr(i);
      return;
    }
    // The shift leaves the lead byte's payload bits: for length 3 the mask is 0x0F. E2 96 91 gives
    // 2, 0x16 and 0x11, which join to U+2591.
    uint32_t cp = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = cp << 6 | ((uint8_t)bytes[i + k] & 0x3F);
    if (cp >= 0x80 && cp < 0xA0) Error("C1 control U+" + Hex(cp));
    Put(cp);
    i += length;
  }
}

void TerminalModel::Put(uint32_t codePoint) {
  last_ = codePoint;
  // The wrap left by the last column is carried out only now. On 80 columns the 81st character
  // lands in column 0 of the next row, and the cursor ends in column 1.
  if (pendingWrap_) {
    column_ = 0;
    pendingWrap_ = false;
    LineFeed();
  }
  ModelCell& c = cell(row_, column_);
  // Copies the colours and their default flags; the code point must be set after this or the pen's
  // own would overwrite it.
  c = pen_;
  c.codePoint = codePoint;
  if (column_ == columns_ - 1) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

// Keeps the column. Only the bottom margin scrolls: below the region the cursor moves down, and on
// the last row of the screen it stays put.
void TerminalModel::LineFeed() {
  pendingWrap_ = false;
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void TerminalModel::ReverseIndex() {
  pendingWrap_ = false;
  if (row_ == top_) {
    ScrollDown(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

void TerminalModel::ScrollUp(int top, int bottom, int lines) {
  for (int n = 0; n < lines; ++n) {
    // Copies from the top down so that each row is read before it is overwritten; ScrollDown goes
    // the other way for the same reason.
    for (int r = top; r < bottom; ++r) {
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r + 1, c);
    }
    // The freed row takes the pen's background at this moment, so the colour set before a scroll
    // matters.
    for (int c = 0; c < columns_; ++c) cell(bottom, c) = Erased();
  }
}

void TerminalModel::ScrollDown(int top, int bottom, int lines) {
  for (int n = 0; n < lines; ++n) {
    for (int r = bottom; r > top; --r) {
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r - 1, c);
    }
    for (int c = 0; c < columns_; ++c) cell(top, c) = Erased();
  }
}

void TerminalModel::Csi(const std::string& parameters, char final) {
  // Logged before any check, so count includes sequences that are then rejected.
  seen_.push_back(std::string(1, final));
  if (parameters == "?25" && (final == 'h' || final == 'l')) {
    cursorVisible_ = final == 'h';
    return;
  }
  if ((parameters == "4" || parameters == "?6") && final == 'l') return;  // modes we never set
  if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) {
    Error("CSI " + parameters + final);
    return;
  }
  std::vector<int> p = Numbers(parameters);
  // A missing parameter and a 0 both mean the default: "\x1b[A" and "\x1b[0A" each move up one
  // row.
  auto arg = [&p](size_t i, int fallback) { return i < p.size() && p[i] != 0 ? p[i] : fallback; };
  if (final == 'm') {  // colours leave a pending wrap pending
    Sgr(p);
    last_ = 0;
    return;
  }
  if (final == 'b') {
    // Repeats the character written last, but only straight after it.
    if (last_ == 0) {
      Error("CSI b without a character just before");
      return;
    }
    uint32_t repeated = last_;
    for (int n = arg(0, 1); n > 0; --n) Put(repeated);
    // Put has set last_ again, so it is cleared here: a second repeat straight after the first is
    // an error.
    last_ = 0;
    return;
  }
  last_ = 0;
  // Whatever reaches this point cancels a pending wrap, so the next character is written at the
  // cursor and not on a new line.
  pendingWrap_ = false;
  switch (final) {
    case 'H':
      // Positions are sent 1-based and kept 0-based. Those beyond the screen are clamped: 99;99 on
      // 80 by 25 becomes row 24, column 79.
      row_ = std::min(arg(0, 1), rows_) - 1;
      column_ = std::min(arg(1, 1), columns_) - 1;
      break;
    case 'A':  // stops at the top margin from the region or below it
      // With the top margin at row 2, 30 up from row 22 gives max(-8, 2) = 2, while 5 up from row
      // 1 gives max(-4, 0) = 0.
      row_ = std::max(row_ - arg(0, 1), row_ < top_ ? 0 : top_);
      break;
    case 'B':  // stops at the bottom margin from the region or above it
      row_ = std::min(row_ + arg(0, 1), row_ > bottom_ ? rows_ - 1 : bottom_);
      break;
    case 'C':
      column_ = std::min(column_ + arg(0, 1), columns_ - 1);
      break;
    case 'D':
      column_ = std::max(column_ - arg(0, 1), 0);
      break;
    case 'G':
      column_ = std::min(arg(0, 1), columns_) - 1;
      break;
    case 'J':
      if (arg(0, 0) != 2) Error("CSI J other than 2");
      for (ModelCell& c : cells_) c = Erased();
      break;
    case 'K':
      if (arg(0, 0) != 0) Error("CSI K other than 0");
      for (int c = column_; c < columns_; ++c) cell(row_, c) = Erased();
      break;
    case 'S':
      ScrollUp(top_, bottom_, arg(0, 1));
      break;
    case 'T':
      ScrollDown(top_, bottom_, arg(0, 1));
      break;
    case 'X':
      for (int c = column_; c < std::min(column_ + arg(0, 1), columns_); ++c)
        cell(row_, c) = Erased();
      break;
    case 'r':
      top_ = arg(0, 1) - 1;
      // Without parameters the region is the whole screen; "3;24" gives rows 2 to 23.
      bottom_ = std::min(arg(1, rows_), rows_) - 1;
      if (top_ >= bottom_) Error("scroll region " + parameters);
      // Setting margins loses the cursor position, so the sender has to address the cursor again.
      row_ = column_ = 0;
      break;
    case 'L':
    case 'M':
      if (row_ < top_ || row_ > bottom_) {  // ignored there
        Error("line insert or delete outside the scroll region");
        break;
      }
      if (final == 'L') {
        // Only the rows from the cursor to the bottom margin shift; those above the cursor stay.
        ScrollDown(row_, bottom_, arg(0, 1));
      } else {
        ScrollUp(row_, bottom_, arg(0, 1));
      }
      column_ = 0;
      break;
    default:
      Error(std::string("CSI ") + parameters + final);
  }
}

void TerminalModel::Sgr(const std::vector<int>& values) {
  // "\x1b[m" arrives as an empty list and resets the pen, as an explicit 0 does.
  if (values.empty()) {
    pen_ = ModelCell{};
    return;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    int v = values[i];
    if (v == 0) {
      pen_ = ModelCell{};
    } else if ((v == 38 || v == 48) && i + 1 < values.size()) {
      bool background = v == 48;
      uint32_t colour = 0;
      if (values[i + 1] == 2 && i + 4 < values.size()) {
        colour =
            (uint32_t)values[i + 2] << 16 | (uint32_t)values[i + 3] << 8 | (uint32_t)values[i + 4];
        // Skips the form's own arguments, which would otherwise be read as attributes. In
        // 38;5;100;48;5;200 the shorter skip below lands on 48 next.
        i += 4;
      } else if (values[i + 1] == 5 && i + 2 < values.size()) {
        colour = (uint32_t)values[i + 2];
        i += 2;
      } else {
        Error("SGR colour form");
        // The length of an unknown form cannot be told, so the rest is given up; colours set
        // earlier in the list stay.
        return;
      }
      (background ? pen_.bg : pen_.fg) = colour;
      (background ? pen_.bgDefault : pen_.fgDefault) = false;
    } else {
      Error("SGR " + std::to_string(v));
    }
  }
}
