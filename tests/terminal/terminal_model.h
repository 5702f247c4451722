// A strict model of a terminal for the tests: it takes exactly the
// sequences the presenter may send and records anything else as an error,
// so that a byte of the picture reaching the terminal as a control shows.
// It keeps xterm's rules: CUU and CUD stop at the scroll margins, setting
// the margins homes the cursor, line operations and scrolls act inside the
// margins only, a character in the last column leaves a wrap pending, and
// erased cells take the current background where the terminal does so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ModelCell {
  uint32_t codePoint = ' ';
  bool fgDefault = true, bgDefault = true;
  uint32_t fg = 0, bg = 0;
};

class TerminalModel {
 public:
  TerminalModel(int columns, int rows, bool backgroundErase)
      : columns_(columns),
        rows_(rows),
        backgroundErase_(backgroundErase),
        cells_((size_t)columns * rows),
        bottom_(rows - 1) {}

  void Feed(const std::string& bytes);

  const ModelCell& at(int row, int column) const { return cells_[(size_t)row * columns_ + column]; }
  const std::vector<std::string>& errors() const { return errors_; }
  bool cursorVisible() const { return cursorVisible_; }
  int row() const { return row_; }
  int column() const { return column_; }
  // Sequences seen, by their final byte (CSI) or "ESC x".
  int count(const std::string& kind) const;

 private:
  void Csi(const std::string& parameters, char final);
  void Sgr(const std::vector<int>& values);
  void Put(uint32_t codePoint);
  void LineFeed();
  void ReverseIndex();
  void ScrollUp(int top, int bottom, int lines);
  void ScrollDown(int top, int bottom, int lines);
  ModelCell Erased() const;
  ModelCell& cell(int row, int column) { return cells_[(size_t)row * columns_ + column]; }
  void Error(const std::string& what) { errors_.push_back(what); }

  int columns_, rows_;
  bool backgroundErase_;
  std::vector<ModelCell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  uint32_t last_ = 0;  // the character just written, 0 after anything else
  int top_ = 0, bottom_;
  ModelCell pen_;
  bool cursorVisible_ = true;
  std::vector<std::string> errors_;
  std::vector<std::string> seen_;
  // A sequence or UTF-8 character cut by the end of one Feed goes on in the next.
  std::string partial_;
};
