// ANSI art drawn as ANSI.SYS draws it: code page 437 text with escape
// sequences for colour and cursor moves, onto a canvas of text cells that
// grows downwards as rows are drawn on. Also BinaryText, whose bytes are
// the cells themselves. The caller gives the cells' memory; nothing here
// allocates, and every number a file gives is bounded.
#pragma once
#include <stdint.h>

constexpr uint8_t CanvasColumns = 80;           // a canvas row's cells, whatever its width
constexpr uint8_t CanvasStartAttribute = 0x07;  // light grey on black, as after SGR 0
constexpr uint16_t CanvasBlank = (uint16_t)(CanvasStartAttribute << 8 | 0x20);
constexpr uint8_t CanvasMaxParameters = 16;  // kept of a sequence; the rest are passed over
constexpr uint16_t CanvasMaxNumber = 9999;   // a parameter's value saturates here

struct AnsiCanvas {
  // Row r's cell c is cells[r * CanvasColumns + c]: character low, attribute high.
  uint16_t* cells;
  int32_t capacity;  // rows the cells hold
  uint8_t width;     // columns drawn before the cursor wraps, 1 to 80
  // An LF alone also goes to column 1, for text whose lines end in LF only.
  bool lineFeedReturns;

  // Rows reached by drawing: rows 0 to rows - 1 are the picture.
  int32_t rows;
  int32_t blankRows;  // rows whose cells are set (drawn on or blanked)
  bool cut;           // something fell below the last row and was dropped
  bool ended;         // the text's end mark (1Ah) was met; the rest is not drawn

  // The cursor, 0-based; row may stand at capacity, below the last row.
  int32_t row;
  uint8_t column;
  int32_t savedRow;
  uint8_t savedColumn;

  // Graphic rendition: colours in VGA order, and the attribute they make.
  uint8_t foreground, background;
  bool bold, blink, reverse, conceal;
  uint8_t attribute;
  uint8_t clearAttribute;  // of the rows a 2J left blank

  // The escape sequence being read.
  uint8_t state;
  bool privateSequence;  // a marker (? = > <) or an intermediate byte: taken whole, ignored
  uint8_t parameterCount;
  uint16_t parameters[CanvasMaxParameters];
};

// An empty canvas in attribute 07h, the cursor at the top left.
void StartCanvas(AnsiCanvas& canvas, uint16_t* cells, int32_t capacity, uint8_t width);
// Draws the next count bytes of an ANSI file; a sequence may be cut
// between calls.
void DrawAnsi(AnsiCanvas& canvas, const uint8_t* bytes, uint32_t count);
// Draws BinaryText: character and attribute pairs, width cells a row;
// cells past the canvas's 80 columns are dropped (columnsCut is set).
void DrawBinaryText(AnsiCanvas& canvas, const uint8_t* bytes, uint32_t count, uint32_t width,
                    bool& columnsCut);

// Row r's cells, CanvasColumns of them (blank beyond canvas.rows).
const uint16_t* CanvasRow(const AnsiCanvas& canvas, int32_t row);
