// The screen's text for the page's text layer: the rows the picture shows,
// as the glyphs' Unicode pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/frontends/web/web_text.h"
#include "platform/pc_numbers.h"
#include "tests/support/test_machine.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  EXPECT_EQ(from, text.size()) << "the text ends in a line feed";
  return lines;
}

void SetCrtc(Machine& machine, uint8_t index, uint8_t value) {
  machine.WritePort(CrtcIndex, index);
  machine.WritePort(CrtcData, value);
}

struct Case {
  const char* name;
  uint16_t start;      // CRT controller start address
  uint8_t cellHeight;  // scan lines a row
  size_t rows;         // rows the text has
  int row;             // a row to look at, its first cells below
  const char* begins;
};

TEST(WebText, RowsShownAsUnicodePictures) {
  const Case cases[] = {
      {"page", 0, 16, 25, 0, "☺░█ é ▒"},
      {"last row", 0, 16, 25, 24, "╔═╗"},
      // A start address further on shows later rows of text memory.
      {"scrolled", 80, 16, 25, 23, "╔═╗"},
      // Shorter cells fit more rows in the picture's 400 lines.
      {"short cells", 0, 8, 50, 24, "╔═╗"},
      // Cells beyond text memory are blank.
      {"past the end", TextMemoryCells - 40, 16, 25, 1, "        "},
  };
  for (const Case& c : cases) {
    TestMachine test;
    Machine& machine = test.machine();
    const uint8_t first[] = {0x01, 0xB0, 0xDB, 0x00, 0x82, 0xFF, 0xB1};
    for (int i = 0; i < (int)sizeof first; ++i) machine.textMemory()[i] = 0x0700 | first[i];
    const uint8_t frame[] = {0xC9, 0xCD, 0xBB};
    for (int i = 0; i < 3; ++i) machine.textMemory()[24 * 80 + i] = 0x0700 | frame[i];
    SetCrtc(machine, CrtcStartHigh, (uint8_t)(c.start >> 8));
    SetCrtc(machine, CrtcStartLow, (uint8_t)(c.start & 0xFF));
    SetCrtc(machine, CrtcMaxScanLine, (uint8_t)(c.cellHeight - 1));
    std::vector<std::string> lines = Lines(ScreenText(machine));
    ASSERT_EQ(lines.size(), c.rows) << c.name;
    EXPECT_EQ(lines[c.row].rfind(c.begins, 0), 0u) << c.name << ": " << lines[c.row];
    // 80 characters a row, whatever their UTF-8 length.
    for (const std::string& line : lines) {
      size_t characters = 0;
      for (unsigned char byte : line) characters += (byte & 0xC0) != 0x80;
      EXPECT_EQ(characters, 80u) << c.name;
    }
  }
}

}  // namespace
