/*
 * Draws ANSI art or binary text into an array of 16-bit cells, the attribute in the high byte and
 * the character in the low one. DrawAnsi hands each byte to TextByte or SequenceByte by the state
 * kept in the canvas, so a sequence may be split between two calls. Rows are blanked when drawing
 * first reaches them, so the array needs no clearing beforehand. StartCanvas comes before all
 * drawing; what falls below the last row is dropped and sets cut.
 */
#include "viewer/ansi_canvas.h"

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t EndMark = 0x1A;
constexpr uint8_t TabStop = 8;

enum State : uint8_t { Text, AfterEscape, InSequence };

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan,
// white) as VGA colours.
constexpr uint8_t VgaColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t DefaultForeground = 7, DefaultBackground = 0;

const uint16_t BlankRow[CanvasColumns] = {
#define BLANK8                                                                               \
  CanvasBlank, CanvasBlank, CanvasBlank, CanvasBlank, CanvasBlank, CanvasBlank, CanvasBlank, \
      CanvasBlank
    BLANK8, BLANK8, BLANK8, BLANK8, BLANK8, BLANK8, BLANK8, BLANK8, BLANK8, BLANK8,
#undef BLANK8
};

// ANSI.SYS's rendition: bold lights the foreground, blink sets bit 7,
// reverse swaps the two colours and leaves those bits where they are,
// concealed draws the foreground in the background's colour.
void ComposeAttribute(AnsiCanvas& c) {
  uint8_t fg = c.foreground, bg = c.background;
  if (c.reverse) {
    uint8_t swap = fg;
    fg = bg;
    bg = swap;
  }
  uint8_t bright = c.bold ? 0x08 : 0;
  // The bright bit goes too: bold red on red would otherwise be colour 12 on 4, and show.
  if (c.conceal) {
    fg = bg;
    bright = 0;
  }
  // Bold red on blue is 0x1C; with reverse it is 0x49, the bright bit still on the foreground.
  c.attribute = (uint8_t)((c.blink ? 0x80 : 0) | bg << 4 | bright | fg);
}

void ResetRendition(AnsiCanvas& c) {
  c.foreground = DefaultForeground;
  c.background = DefaultBackground;
  c.bold = c.blink = c.reverse = c.conceal = false;
  ComposeAttribute(c);
}

// Makes the rows up to row hold cells; false below the last row.
bool Reach(AnsiCanvas& c, int32_t row) {
  if (row >= c.capacity) {
    c.cut = true;
    return false;
  }
  // Rows skipped by a cursor movement are filled as well, in the colours of the last clear and not
  // the current ones.
  uint16_t blank = (uint16_t)(c.clearAttribute << 8 | 0x20);
  for (; c.blankRows <= row; ++c.blankRows) {
    uint16_t* cells = c.cells + c.blankRows * CanvasColumns;
    for (uint8_t i = 0; i < CanvasColumns; ++i) cells[i] = blank;
  }
  if (c.rows <= row) c.rows = row + 1;
  return true;
}

// The row may come to stand at capacity, one below the last, and stays there. Nothing is cut until
// something is drawn there, so a line feed that ends the last row does no harm.
void LineFeed(AnsiCanvas& c) {
  if (c.row < c.capacity) ++c.row;
}

void Put(AnsiCanvas& c, uint8_t ch) {
  if (Reach(c, c.row))
    c.cells[c.row * CanvasColumns + c.column] = (uint16_t)(c.attribute << 8 | ch);
  // At the last column the cursor moves on at once.
  if (++c.column >= c.width) {
    c.column = 0;
    LineFeed(c);
  }
}

void TextByte(AnsiCanvas& c, uint8_t ch) {
  switch (ch) {
    case Escape:
      c.state = AfterEscape;
      return;
    case EndMark:
      // This also stops later calls of DrawAnsi, until StartCanvas is called again.
      c.ended = true;
      return;
    case '\r':
      c.column = 0;
      return;
    case '\n':
      LineFeed(c);
      if (c.lineFeedReturns) c.column = 0;
      return;
    case '\b':
      if (c.column > 0) --c.column;
      return;
    case '\t': {
      // From column 3 to 8, from 8 to 16. In a width of 80, column 75 would go to 80 and is held
      // at 79: a tab does not wrap, and draws no cells.
      uint8_t next = (uint8_t)((c.column / TabStop + 1) * TabStop);
      c.column = next < c.width ? next : (uint8_t)(c.width - 1);
      return;
    }
    default:
      Put(c, ch);
  }
}

// A parameter left out and one of 0 are alike: both "A" and "0A" move up one row when the fallback
// is 1.
uint16_t Parameter(const AnsiCanvas& c, uint8_t i, uint16_t fallback) {
  if (i >= c.parameterCount || c.parameters[i] == 0) return fallback;
  return c.parameters[i];
}

void SelectRendition(AnsiCanvas& c) {
  // A sequence without parameters counts as a single 0, a reset.
  uint8_t count = c.parameterCount == 0 ? 1 : c.parameterCount;
  for (uint8_t i = 0; i < count && i < CanvasMaxParameters; ++i) {
    uint16_t p = i < c.parameterCount ? c.parameters[i] : 0;
    if (p >= 30 && p <= 37) {
      c.foreground = VgaColour[p - 30];
    } else if (p >= 40 && p <= 47) {
      c.background = VgaColour[p - 40];
    } else {
      switch (p) {
        case 0:
          ResetRendition(c);
          break;
        case 1:
          c.bold = true;
          break;
        case 5:
          c.blink = true;
          break;
        case 7:
          c.reverse = true;
          break;
        case 8:
          c.conceal = true;
          break;
        case 22:
          c.bold = false;
          break;
        case 25:
          c.blink = false;
          break;
        case 27:
          c.reverse = false;
          break;
        case 39:
          c.foreground = DefaultForeground;
          break;
        case 49:
          c.background = DefaultBackground;
          break;
        default:
          break;
      }
    }
  }
  // Composed once, after all parameters have been taken in order: "0;1;33" resets, then sets bold
  // and colour 6, which gives 0x0E.
  ComposeAttribute(c);
}

// The cells themselves are left alone: with blankRows at 0, Reach fills each row anew before it is
// used, in the attribute noted here.
void ClearCanvas(AnsiCanvas& c) {
  c.rows = 0;
  c.blankRows = 0;
  c.clearAttribute = c.attribute;
  c.row = 0;
  c.column = 0;
}

void ClearToEndOfLine(AnsiCanvas& c) {
  if (!Reach(c, c.row)) return;
  uint16_t blank = (uint16_t)(c.attribute << 8 | 0x20);
  uint16_t* cells = c.cells + c.row * CanvasColumns;
  for (uint8_t i = c.column; i < c.width; ++i) cells[i] = blank;
}

int32_t Bounded(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

void EndSequence(AnsiCanvas& c, uint8_t final) {
  c.state = Text;
  // Such a sequence is read to its end and has no effect, so "?25h" leaves no stray characters in
  // the picture.
  if (c.privateSequence) return;
  const uint8_t lastColumn = (uint8_t)(c.width - 1);
  switch (final) {
    case 'm':
      SelectRendition(c);
      break;
    case 'A':
      c.row = Bounded(c.row - Parameter(c, 0, 1), 0, c.row);
      break;
    case 'B':
      // Capacity itself is allowed, as in LineFeed: the cursor may stand below the last row, where
      // Reach refuses to draw.
      c.row = Bounded(c.row + Parameter(c, 0, 1), c.row, c.capacity > c.row ? c.capacity : c.row);
      break;
    case 'C':
      c.column = (uint8_t)Bounded(c.column + Parameter(c, 0, 1), 0, lastColumn);
      break;
    case 'D':
      c.column = (uint8_t)Bounded(c.column - Parameter(c, 0, 1), 0, lastColumn);
      break;
    case 'H':
    case 'f':
      // Positions count from 1 in the sequence and from 0 here: "5;10H" is row 4, column 9.
      c.row = Bounded(Parameter(c, 0, 1) - 1, 0, c.capacity);
      c.column = (uint8_t)Bounded(Parameter(c, 1, 1) - 1, 0, lastColumn);
      break;
    case 's':
      c.savedRow = c.row;
      c.savedColumn = c.column;
      break;
    case 'u':
      c.row = c.savedRow;
      c.column = c.savedColumn;
      break;
    case 'J':
      if (c.parameterCount > 0 && c.parameters[0] == 2) ClearCanvas(c);
      break;
    case 'K':
      if (Parameter(c, 0, 0) == 0) ClearToEndOfLine(c);
      break;
    default:
      break;
  }
}

void SequenceByte(AnsiCanvas& c, uint8_t ch) {
  if (ch >= '0' && ch <= '9') {
    if (c.parameterCount == 0) c.parameterCount = 1;
    if (c.parameterCount <= CanvasMaxParameters) {
      uint16_t& p = c.parameters[c.parameterCount - 1];
      // Held at the limit after every digit, so a number of any length cannot overflow.
      uint32_t next = (uint32_t)p * 10 + (uint32_t)(ch - '0');
      p = (uint16_t)(next > CanvasMaxNumber ? CanvasMaxNumber : next);
    }
  } else if (ch == ';') {
    // An empty first parameter counts as one, so that ";5H" is row 1, column 5.
    if (c.parameterCount == 0) c.parameterCount = 1;
    // The count may go one past CanvasMaxParameters, which marks the list as full: further digits
    // and semicolons are then skipped. It is brought back into range before EndSequence reads the
    // list.
    if (c.parameterCount <= CanvasMaxParameters) {
      ++c.parameterCount;
      if (c.parameterCount <= CanvasMaxParameters) c.parameters[c.parameterCount - 1] = 0;
    }
  } else if (ch >= 0x3C && ch <= 0x3F) {
    c.privateSequence = true;  // ? = > <
  } else if (ch >= 0x20 && ch <= 0x2F) {
    c.privateSequence = true;  // an intermediate byte: not a sequence ANSI.SYS knows
  } else if (ch >= 0x40 && ch <= 0x7E) {
    if (c.parameterCount > CanvasMaxParameters) c.parameterCount = CanvasMaxParameters;
    EndSequence(c, ch);
  } else {
    // Not part of any sequence (a control character, a byte of 80h or
    // more): the sequence is dropped and the byte is text again.
    c.state = Text;
    TextByte(c, ch);
  }
}

}  // namespace

// The array must hold capacity times CanvasColumns cells even for a smaller width, since rows lie
// CanvasColumns apart. All fields go back to their defaults, so options such as lineFeedReturns
// are set after this call.
void StartCanvas(AnsiCanvas& canvas, uint16_t* cells, int32_t capacity, uint8_t width) {
  canvas = AnsiCanvas{};
  canvas.cells = cells;
  canvas.capacity = capacity > 0 ? capacity : 0;
  canvas.width = width >= 1 && width <= CanvasColumns ? width : CanvasColumns;
  canvas.clearAttribute = CanvasStartAttribute;
  ResetRendition(canvas);
}

void DrawAnsi(AnsiCanvas& c, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count && !c.ended; ++i) {
    uint8_t ch = bytes[i];
    switch (c.state) {
      case Text:
        TextByte(c, ch);
        break;
      case AfterEscape:
        if (ch == '[') {
          c.state = InSequence;
          c.privateSequence = false;
          c.parameterCount = 0;
          // The other parameters are zeroed as a semicolon opens them.
          c.parameters[0] = 0;
        } else {
          // An Esc that starts no sequence is dropped; what follows is text.
          c.state = Text;
          TextByte(c, ch);
        }
        break;
      default:
        SequenceByte(c, ch);
        break;
    }
  }
}

// Each cell is a character byte, then its attribute; an odd last byte is ignored. Columns past
// CanvasColumns are skipped but still counted: at width 160, cell 165 is row 1, column 5. Drawing
// starts at the top whatever the cursor, so the data has to come in one call.
void DrawBinaryText(AnsiCanvas& c, const uint8_t* bytes, uint32_t count, uint32_t width,
                    bool& columnsCut) {
  if (width == 0) width = CanvasColumns;
  columnsCut = width > CanvasColumns;
  const uint32_t cells = count / 2;
  for (uint32_t i = 0; i < cells; ++i) {
    const uint32_t row = i / width, column = i % width;
    if (column >= CanvasColumns) continue;
    if (row >= (uint32_t)c.capacity) {
      c.cut = true;
      break;
    }
    Reach(c, (int32_t)row);
    c.cells[row * CanvasColumns + column] = (uint16_t)(bytes[2 * i + 1] << 8 | bytes[2 * i]);
  }
}

// A row outside those filled so far is given as BlankRow, because its cells in the array may hold
// anything.
const uint16_t* CanvasRow(const AnsiCanvas& canvas, int32_t row) {
  if (row < 0 || row >= canvas.blankRows) return BlankRow;
  return canvas.cells + row * CanvasColumns;
}
