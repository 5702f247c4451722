// The ANSI interpreter: sequences in, cells out, as ANSI.SYS draws them.
#include "viewer/ansi_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A canvas with the bytes already drawn on it. The canvas draws into the vector's storage, so the
// cells must stay in place for as long as its rows are read.
struct Drawn {
  std::vector<uint16_t> cells;
  AnsiCanvas canvas;

  explicit Drawn(const std::string& bytes, int32_t capacity = 100, uint8_t width = 80,
                 bool lineFeedReturns = false)
      : cells((size_t)capacity * CanvasColumns) {
    // The storage has CanvasColumns cells a row whatever the width, which only limits where text
    // wraps. The line feed rule is set before the first byte is drawn.
    StartCanvas(canvas, cells.data(), capacity, width);
    canvas.lineFeedReturns = lineFeedReturns;
    DrawAnsi(canvas, (const uint8_t*)bytes.data(), (uint32_t)bytes.size());
  }
  // Row r's characters, trailing blanks in 07h dropped.
  std::string Text(int32_t r) const {
    const uint16_t* row = CanvasRow(canvas, r);
    std::string text;
    for (int c = 0; c < CanvasColumns; ++c) text += (char)(row[c] & 0xFF);
    // The whole cell is compared, not only its character: a space in another colour stays, which
    // is why a row erased to red reads as 80 spaces.
    size_t end = text.size();
    while (end > 0 && row[end - 1] == CanvasBlank) --end;
    return text.substr(0, end);
  }
  uint8_t Attribute(int32_t r, int c) const { return (uint8_t)(CanvasRow(canvas, r)[c] >> 8); }
};

std::string Esc(const std::string& rest) { return "\x1b[" + rest; }

// Where the characters land: the text of every row of the picture.
struct PlaceCase {
  // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
  // digits and underscores.
  const char* name;
  std::string bytes;
  // The number of rows is checked too: an empty string stands for a row that was passed over on
  // the way to a later one.
  std::vector<std::string> rows;
};

class Placing : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, RowsHoldTheText) {
  const PlaceCase& c = GetParam();
  Drawn d(c.bytes);
  // An assertion, so that a wrong count ends the case before the loop reads rows the picture
  // doesn't have.
  ASSERT_EQ(d.canvas.rows, (int32_t)c.rows.size());
  for (size_t r = 0; r < c.rows.size(); ++r)
    EXPECT_EQ(d.Text((int32_t)r), c.rows[r]) << "row " << r;
}

// Fills a row exactly. The 80th character already moves the cursor to the next row, so a CR LF
// after it leaves an empty row before the text that follows.
const std::string Eighty(80, 'X');

// A thousand parameters of a cursor forward by 2.
std::string ManyParameters() {
  // Gives "2;2; ... 2;C", with an empty last parameter. The case expects a move of 2 columns in
  // all, so the parameters after the first neither add up nor overrun anything.
  std::string p;
  for (int i = 0; i < 1000; ++i) p += "2;";
  return p + "C";
}

// Rows count only as far as something was drawn or erased, so line ends at the end add none.
// CursorUpStopsAtTheTop: after C the cursor is in row 2, column 1; 99 up stops in row 0, where X
// lands; 2 down puts Y in row 2, column 2; 1 up puts Z in row 1, column 3. HugeCursorUpFromLowDown
// asks for 2 to the 32nd rows: a count wrapped to 32 bits would be 0 and leave B near A, not in
// the top row. Literals are split after a hex escape where the next letter would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Placing,
    testing::Values(
        PlaceCase{"PlainLines", "AB\r\nCD\r\n", {"AB", "CD"}},
        PlaceCase{"TrailingLineEndsAddNoRows", "A\r\n\r\n\r\n", {"A"}},
        PlaceCase{"EightyColumnsWrapAtOnce", Eighty + "\r\nY", {Eighty, "", "Y"}},
        PlaceCase{"EightyOneWrapsTheLast", Eighty + "Z", {Eighty, "Z"}},
        PlaceCase{"LoneLineFeedKeepsTheColumn", "ABC\nDEF", {"ABC", "   DEF"}},
        PlaceCase{"CarriageReturnOverwrites", "ABC\rX", {"XBC"}},
        PlaceCase{"BackspaceStopsAtColumnOne", "\bA\b\bB", {"B"}},
        PlaceCase{"TabToNextMultipleOfEight", "A\tB\tC", {"A       B       C"}},
        PlaceCase{
            "TabStopsAtTheLastColumn", std::string(78, '.') + "\tZ", {std::string(78, '.') + " Z"}},
        PlaceCase{"ControlCharactersAreGlyphs", "\x01\x07\x0b\x0c\x7f", {"\x01\x07\x0b\x0c\x7f"}},
        PlaceCase{"EndMarkEndsTheText",
                  "AB\x1a"
                  "CD",
                  {"AB"}},
        PlaceCase{"CursorForward", Esc("3CX") + Esc("CY"), {"   X Y"}},
        PlaceCase{"CursorForwardStopsAtTheEdge",
                  Esc("999999999CX") + "Y",
                  {std::string(79, ' ') + "X", "Y"}},
        PlaceCase{"CursorBack", "ABCD" + Esc("2DX") + Esc("DY") + Esc("99DZ"), {"ZBYD"}},
        PlaceCase{"CursorUpStopsAtTheTop",
                  "A\r\nB\r\nC" + Esc("99AX") + Esc("2BY") + Esc("AZ"),
                  {"AX", "B  Z", "C Y"}},
        PlaceCase{"CursorPosition",
                  Esc("3;5HX") + Esc("HY") + Esc(";10HZ") + Esc("2;fW"),
                  {"Y        Z", "W", "    X"}},
        PlaceCase{
            "CursorPositionColumnStopsAtTheEdge", Esc("1;200HV"), {std::string(79, ' ') + "V"}},
        PlaceCase{"CursorPositionZeroIsOne", Esc("0;0HA"), {"A"}},
        PlaceCase{
            "SaveAndRestore", "AB" + Esc("s") + "CD\r\n\r\nE" + Esc("u") + "F", {"ABFD", "", "E"}},
        PlaceCase{"RestoreWithoutSaveIsHome", "ABC" + Esc("u") + "X", {"XBC"}},
        PlaceCase{"EraseScreenClearsAndHomes", "HELLO\r\nWORLD" + Esc("2J") + "X", {"X"}},
        PlaceCase{
            "OtherEraseScreensIgnored", "AB" + Esc("J") + Esc("1J") + Esc("0J") + "C", {"ABC"}},
        PlaceCase{"EraseLineFromTheCursor", "ABCDEF" + Esc("3D") + Esc("K"), {"ABC"}},
        PlaceCase{
            "OtherEraseLinesIgnored", "ABCDEF" + Esc("3D") + Esc("1K") + Esc("2K"), {"ABCDEF"}},
        PlaceCase{"UnknownSequencesTakenWhole",
                  "A" + Esc("5n") + "B" + Esc("6n") + "C" + Esc("Z") + "D",
                  {"ABCD"}},
        PlaceCase{"PrivateSequencesIgnored",
                  "A" + Esc("?7h") + "B" + Esc("=1h") + "C" + Esc(">1c") + "D" + Esc("?25l") +
                      Esc("?1;2H") + "E",
                  {"ABCDE"}},
        PlaceCase{"IntermediateBytesIgnored", "A" + Esc("1 q") + "B", {"AB"}},
        PlaceCase{"EscapeWithoutBracketDropped", "A\x1bXB\x1b\r\nC", {"AXB", "C"}},
        PlaceCase{"EscapeEscapeBracket", "A\x1b\x1b[2CB", {"A  B"}},
        PlaceCase{"ControlInsideASequenceEndsIt", "A\x1b[3\r\nB", {"A", "B"}},
        PlaceCase{"HighByteInsideASequenceIsText",
                  "A\x1b[3\xdb"
                  "B",
                  {"A\xdb"
                   "B"}},
        PlaceCase{"SequenceCutAtTheEnd", "ABC\x1b[1;3", {"ABC"}},
        PlaceCase{"EscapeAtTheEnd", "ABC\x1b", {"ABC"}},
        PlaceCase{"ThousandParametersCostNothing", "A" + Esc(ManyParameters()) + "B", {"A  B"}},
        PlaceCase{"HugeCursorUpFromLowDown",
                  "\r\n\r\n\r\nA" + Esc("4294967296A") + "B",
                  {" B", "", "", "A"}}),
    [](const testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// Colours: the attribute of the character after each rendition.
struct RenditionCase {
  const char* name;
  // Only renditions, which leave the cursor at the top left, so the X drawn after them is in row
  // 0, column 0.
  std::string sequence;
  // The low four bits are the foreground, with bit 3 for bright; the high four are the background,
  // with bit 7 for blink. 9Eh is blink, blue background and bright yellow.
  uint8_t attribute;
};

class Rendition : public testing::TestWithParam<RenditionCase> {};

TEST_P(Rendition, GivesTheAttribute) {
  // A rendition alone changes no cell; the X makes the current attribute visible.
  Drawn d(GetParam().sequence + "X");
  EXPECT_EQ(d.Attribute(0, 0), GetParam().attribute);
}

// ANSI numbers red 1 and blue 4, the attribute the other way round: 31 gives foreground 4 and 42
// background 2, hence 24h. In the reverse case 1;5;31;44 makes 9Ch; swapping the colours 4 and 1
// while bits 3 and 7 stay gives C9h. Concealed text takes the background's colour and loses its
// brightness, so blue on blue is 11h.
INSTANTIATE_TEST_SUITE_P(
    Sgr, Rendition,
    testing::Values(RenditionCase{"StartsLightGreyOnBlack", "", 0x07},
                    RenditionCase{"EmptyIsReset", Esc("1;31;44m") + Esc("m"), 0x07},
                    RenditionCase{"Bold", Esc("1m"), 0x0F},
                    RenditionCase{"BoldOff", Esc("1m") + Esc("22m"), 0x07},
                    RenditionCase{"Blink", Esc("5m"), 0x87},
                    RenditionCase{"BlinkOff", Esc("5m") + Esc("25m"), 0x07},
                    RenditionCase{"ColoursInAnsiOrder", Esc("31;42m"), 0x24},
                    RenditionCase{"EveryForeground", Esc("30m") + Esc("34m") + Esc("36m"), 0x03},
                    RenditionCase{"EveryBackground", Esc("43m") + Esc("45m") + Esc("47m"), 0x77},
                    RenditionCase{"BrightOnBlinkingBackground", Esc("1;5;33;44m"), 0x9E},
                    RenditionCase{"ReverseSwapsColoursKeepsBrightAndBlink",
                                  Esc("1;5;31;44m") + Esc("7m"), 0xC9},
                    RenditionCase{"ReverseOff", Esc("31;44;7m") + Esc("27m"), 0x14},
                    RenditionCase{"ConcealedShowsTheBackground", Esc("1;31;44;8m"), 0x11},
                    RenditionCase{"DefaultColours", Esc("31;44m") + Esc("39;49m"), 0x07},
                    RenditionCase{"ResetInTheMiddle", Esc("1;31;0;32m"), 0x02},
                    // 38 is unknown, so the 5 after it is blink.
                    RenditionCase{"UnknownRenditionsIgnored", Esc("4;31;38;5;99m"), 0x84},
                    RenditionCase{"HugeNumbersIgnored", Esc("999999999999;32m"), 0x02}),
    [](const testing::TestParamInfo<RenditionCase>& param) {
      return std::string(param.param.name);
    });

// The 2J comes under 41m, so the picture is cleared to 47h, light grey on red, and the cursor goes
// home. The reset after it affects only what is drawn later: Z, one row down, is in 07h while the
// cell beside it is still 47h.
TEST(Erasing, InTheCurrentAttribute) {
  Drawn d("ABCDEF" + Esc("3D") + Esc("44m") + Esc("K") + Esc("0m") + "\r\n" + Esc("41m") +
          Esc("2J") + Esc("0m") + "\r\nZ");
  ASSERT_EQ(d.canvas.rows, 2);
  // The 2J cleared the first row; rows reached after it are blank in its colour.
  EXPECT_EQ(d.Text(0), std::string(80, ' '));
  EXPECT_EQ(d.Attribute(0, 0), 0x47);
  EXPECT_EQ(d.Attribute(1, 0), 0x07);
  EXPECT_EQ(d.Attribute(1, 1), 0x47);
}

// No character is drawn in row 2, yet the erase makes it count, where line ends alone would leave
// one row. Column 79 shows that the erase goes on to the right edge.
TEST(Erasing, EraseLineReachesItsRow) {
  Drawn d("A\r\n\r\n" + Esc("41m") + Esc("K"));
  ASSERT_EQ(d.canvas.rows, 3);
  EXPECT_EQ(d.Attribute(2, 79), 0x47);
}

// Ten letters fill two rows of 4 and leave the cursor in column 2 of the third. The move by 99
// stops at column 3, the last of this width rather than of the canvas, and K lands there.
TEST(Width, WrapsAtTheGivenWidth) {
  Drawn d("ABCDEFGHIJ" + Esc("99C") + "K", 100, 4);
  ASSERT_EQ(d.canvas.rows, 3);
  EXPECT_EQ(d.Text(0), "ABCD");
  EXPECT_EQ(d.Text(1), "EFGH");
  EXPECT_EQ(d.Text(2), "IJ K");
}

// Without the flag DEF would start in column 3, below the end of ABC. The last line feed adds no
// row.
TEST(LineFeedReturns, ForTextEndedInLineFeeds) {
  Drawn d("ABC\nDEF\n", 100, 80, true);
  ASSERT_EQ(d.canvas.rows, 2);
  EXPECT_EQ(d.Text(1), "DEF");
}

// Twelve lines meet ten rows, so the last two are dropped and the cut is noted. LOST must vanish
// too: a cursor held at the last row would write it over the ROW checked in row 9. Drawing works
// again once the cursor is moved back to the top.
TEST(Capacity, RowsPastTheLastAreDroppedAndSaid) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "ROW\r\n";
  Drawn d(text + Esc("999B") + "LOST" + Esc("1;1H") + "TOP", 10);
  EXPECT_EQ(d.canvas.rows, 10);
  EXPECT_TRUE(d.canvas.cut);
  EXPECT_EQ(d.Text(0), "TOP");
  EXPECT_EQ(d.Text(9), "ROW");
}

// A row past the capacity isn't pulled back to the last one, as a column is to the edge: nothing
// is drawn, so the count stays 0, but the loss is still reported.
TEST(Capacity, CursorPositionPastTheLastRowIsDropped) {
  Drawn d(Esc("20000;1H") + "LOST", 10);
  EXPECT_EQ(d.canvas.rows, 0);
  EXPECT_TRUE(d.canvas.cut);
}

// A sequence cut between two calls is read as if it came whole.
TEST(Pieces, ASequenceMaySpanCalls) {
  const std::string whole = "A" + Esc("1;31m") + "B" + Esc("12C") + "C\r\nD";
  Drawn once(whole);
  // Each split leaves at least one byte on either side. Cutting after 12 bytes parts the 1 from
  // the 2 of the cursor forward, so the number begun in the first call must go on in the second
  // for C to land in column 14.
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    std::vector<uint16_t> cells(100 * CanvasColumns);
    // A new canvas for each split, so that no parser state or cells carry over; between the two
    // calls below, the same canvas has to keep the unfinished sequence.
    AnsiCanvas canvas;
    StartCanvas(canvas, cells.data(), 100, 80);
    DrawAnsi(canvas, (const uint8_t*)whole.data(), (uint32_t)cut);
    DrawAnsi(canvas, (const uint8_t*)whole.data() + cut, (uint32_t)(whole.size() - cut));
    ASSERT_EQ(canvas.rows, once.canvas.rows) << cut;
    for (int32_t r = 0; r < canvas.rows; ++r) {
      for (int col = 0; col < CanvasColumns; ++col) {
        // Whole cells are compared, so a rendition lost at the split fails as surely as a
        // misplaced character.
        ASSERT_EQ(CanvasRow(canvas, r)[col], CanvasRow(once.canvas, r)[col]) << cut;
      }
    }
  }
}

// Each pair is a character, then its attribute: 41h and 1Eh make the cell 1E41h. Eight pairs fill
// two rows of 4, and the E left without an attribute adds no third row.
TEST(BinaryText, PairsRowByRow) {
  std::vector<uint16_t> cells(10 * CanvasColumns);
  AnsiCanvas canvas;
  StartCanvas(canvas, cells.data(), 10, 80);
  // Four cells a row: A and B in 1Eh, C and D in 9Fh (blink or iCE), then E.
  const uint8_t bytes[] = {'A',  0x1E, 'B',  0x1E, 0x1B, 0x07, 0x0D, 0x07, 'C',
                           0x9F, 'D',  0x9F, 0,    0,    0,    0,    'E'};
  // Starts as the opposite of what is expected, so the check passes only if the call sets it.
  bool columnsCut = true;
  DrawBinaryText(canvas, bytes, sizeof bytes, 4, columnsCut);
  EXPECT_FALSE(columnsCut);
  ASSERT_EQ(canvas.rows, 2);
  EXPECT_EQ(CanvasRow(canvas, 0)[0], 0x1E41);
  EXPECT_EQ(CanvasRow(canvas, 0)[2], 0x071B);  // an Esc is a glyph here
  EXPECT_EQ(CanvasRow(canvas, 0)[3], 0x070D);
  EXPECT_EQ(CanvasRow(canvas, 1)[1], 0x9F44);
  // A pair of zeros is kept as it is, not turned into a blank.
  EXPECT_EQ(CanvasRow(canvas, 1)[2], 0x0000);
  EXPECT_EQ(CanvasRow(canvas, 1)[4], CanvasBlank);  // past the width
}

// With 160 columns to a row, columns 80 to 159 are skipped rather than wrapped. Wrapping would
// give four rows and put z where row 1 must hold b.
TEST(BinaryText, WiderThanTheCanvasKeepsTheFirstEightyColumns) {
  std::vector<uint16_t> cells(10 * CanvasColumns);
  AnsiCanvas canvas;
  StartCanvas(canvas, cells.data(), 10, 80);
  std::vector<uint8_t> bytes;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 160; ++c) {
      // The kept half holds a in row 0 and b in row 1; z marks the half that must not show up.
      bytes.push_back((uint8_t)(c < 80 ? 'a' + r : 'z'));
      bytes.push_back(0x07);
    }
  }
  bool columnsCut = false;
  DrawBinaryText(canvas, bytes.data(), (uint32_t)bytes.size(), 160, columnsCut);
  EXPECT_TRUE(columnsCut);
  ASSERT_EQ(canvas.rows, 2);
  EXPECT_EQ(CanvasRow(canvas, 1)[79] & 0xFF, 'b');
}

}  // namespace
