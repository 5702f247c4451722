// libFuzzer target for the ANSI interpreter, BinaryText and SAUCE: any
// bytes, read in two pieces at a place the input chooses, onto a small
// canvas so that the bottom edge is met too. The canvas's bounds are
// checked after every input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "viewer/ansi_canvas.h"
#include "viewer/sauce.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const uint8_t width = data[0], split = data[1];
  data += 2;
  size -= 2;
  SauceRecord sauce;
  ReadSauce(data, (uint32_t)size, sauce);
  Check(sauce.textSize <= size);
  Check(!sauce.present || sauce.problem != SauceProblem::None ||
        sauce.commentsAt + SauceCommentLineSize * sauce.commentLines + SauceRecordSize <= size);

  constexpr int32_t Rows = 40;
  std::vector<uint16_t> cells((size_t)Rows * CanvasColumns);
  AnsiCanvas canvas;
  StartCanvas(canvas, cells.data(), Rows, width);
  const uint32_t first = (uint32_t)(sauce.textSize * split / 255);
  DrawAnsi(canvas, data, first);
  DrawAnsi(canvas, data + first, sauce.textSize - first);
  Check(canvas.rows >= 0 && canvas.rows <= Rows && canvas.rows <= canvas.blankRows);
  Check(canvas.blankRows <= Rows);
  Check(canvas.row >= 0 && canvas.row <= Rows && canvas.column < canvas.width);
  Check(canvas.savedRow <= Rows && canvas.savedColumn < canvas.width);
  Check(canvas.parameterCount <= CanvasMaxParameters + 1);
  for (int32_t r = 0; r < canvas.rows; ++r)
    Check(CanvasRow(canvas, r) == &cells[(size_t)r * CanvasColumns]);

  AnsiCanvas binary;
  StartCanvas(binary, cells.data(), Rows, CanvasColumns);
  bool columnsCut = false;
  DrawBinaryText(binary, data, sauce.textSize, (uint32_t)width * 2, columnsCut);
  Check(binary.rows <= Rows);
  return 0;
}
