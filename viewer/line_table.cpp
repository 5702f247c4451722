/*
 * Loads a text file into heap blocks, one per line, and hands lines back by number. LoadLines
 * fills the table and the count that GetStoredLine and FreeLines depend on, so it comes first;
 * after FreeLines the handles must not be used.
 */
#include "viewer/line_table.h"

#include "platform/console.h"
#include "platform/text_file.h"

BlockHandle LineTable[MaxLines + 1];
int16_t TotalLines;
LoadEnd LastLoadEnd;

static constexpr uint8_t LineReadLimit = 255;

template <int N>
static void WriteLiteral(const char (&text)[N]) {
  WriteText((const uint8_t*)text, (uint8_t)(N - 1));
}

void LoadLines(String name) {
  for (int16_t n = 1; n <= MaxLines; ++n) LineTable[n] = 0;
  int16_t count = 0;
  LastLoadEnd = LoadEnd::NotOpened;
  if (OpenForReading(name) != 0) return;
  LastLoadEnd = LoadEnd::Reading;
  String text;
  // Besides the heap test, the table's size ends the loop: a longer file
  // that the heap could hold is reported as only partly read.
  while (!AtEndOfFile() && LargestFreeBlock() > MaxLineLength && count < MaxLines) {
    ++count;
    ReadLineText(LineReadLimit, text);
    SkipLineEnd();
    // GetStoredLine copies as many characters as the length byte says, so the cut to 80 keeps it
    // within StoredLine.
    if (text.length > MaxLineLength) text.length = MaxLineLength;
    uint16_t size = (uint16_t)(text.length + 1);
    BlockHandle block = AllocateBlock(size);
    CopyToBlock(block, &text.length, size);
    LineTable[count] = block;
  }
  TotalLines = count;
  // The end of file is tested before the count: a file of exactly 10000 lines counts as whole, not
  // as TableFull.
  if (!AtEndOfFile()) {
    LastLoadEnd = count == MaxLines ? LoadEnd::TableFull : LoadEnd::HeapLow;
    WriteLiteral(" SORRY, ONLY ");
  } else {
    LastLoadEnd = LoadEnd::WholeFile;
    WriteLiteral(" ALL ");
  }
  WriteNumber(count);
  WriteLiteral(" LINES OF ");
  WriteText(name);
  WriteLiteral(" READ. ");
  WriteNewLine();
  CloseFile();
}

void FreeLines() {
  for (int16_t n = TotalLines; n >= 1; --n) {
    uint8_t length;
    CopyFromBlock(LineTable[n], 0, &length, 1);
    ReleaseBlock(LineTable[n], (uint16_t)(length + 1));
  }
}

void GetStoredLine(int16_t n, StoredLine& line) {
  CopyFromBlock(LineTable[n], 0, &line.length, 1);
  CopyFromBlock(LineTable[n], 1, line.chars, line.length);
}
