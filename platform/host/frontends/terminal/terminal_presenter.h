// Brings a terminal from the picture it shows to a new one with few bytes:
// a shadow of what the terminal shows, only changed cells sent, the
// terminal's own scrolling used when rows moved as a block, runs of one
// glyph repeated and trailing blanks erased where the terminal can, cursor
// moves and colour changes only where needed. A terminal larger than the
// picture shows it in its middle, the rest in the border colour; one of
// FewestTerminalRows shows the picture's top rows. Cells of a link go out
// inside its hyperlink, which is closed again before anything else.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/terminal_charset.h"
#include "platform/host/frontends/terminal/terminal_codes.h"
#include "platform/host/frontends/terminal/terminal_screen.h"

struct TerminalAbilities {
  // Erased cells take the current background colour (bce, as xterm and its kin do).
  bool backgroundErase = true;
  // CSI n b repeats the last character written n times (rep).
  bool repeat = false;
  // ... but only an ASCII one (tmux: after another it does nothing).
  bool repeatOnlyAscii = false;
  // A character in the last column leaves the cursor on its row, so that a
  // carriage return takes it to the row's start (xenl, as xterm and its kin).
  bool lastColumnKeepsRow = false;
};

class TerminalPresenter {
 public:
  // codes: the sequences for moving, scrolling, erasing and colours.
  TerminalPresenter(ColourDepth depth, TerminalAbilities abilities,
                    TerminalCodes codes = TerminalCodes());

  ColourDepth depth() const { return depth_; }
  const TerminalAbilities& abilities() const { return abilities_; }
  // Whether REP is used from the next picture on, as the terminal was seen to do it.
  void UseRepeat(bool repeat, bool onlyAscii) {
    abilities_.repeat = repeat;
    abilities_.repeatOnlyAscii = onlyAscii;
  }

  // The bytes each character code goes out as (UTF-8 unless told); glyphs
  // must outlive the presenter.
  void UseGlyphs(const GlyphEncoding& glyphs) {
    glyphs_ = &glyphs;
    Invalidate();
  }

  // The terminal's size, at least the picture's columns and
  // FewestTerminalRows (smaller sizes count as those). What it shows is
  // then unknown.
  void Resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The picture's rows the terminal shows, from the top.
  int shownRows() const { return shownRows_; }
  // Where the picture's top left cell stands on the terminal.
  int top() const { return top_; }
  int left() const { return left_; }

  // What the terminal shows is no longer known (first start, a resize, a
  // message written over it): the next Present clears it and draws it all.
  void Invalidate() { valid_ = false; }

  // Appends to out the bytes that make the terminal show picture.
  void Present(const TerminalScreen& picture, std::string& out);

  // Appends the bytes that hand the terminal back with the picture still on
  // it: colours reset, scrolling over the whole screen, the cursor shown at
  // the given place of the picture.
  void Release(int cursorRow, int cursorColumn, std::string& out);

  // What the terminal shows at a terminal row and column, as far as known
  // (code 0 in unknown cells).
  const TerminalCell& shown(int row, int column) const {
    return shadow_[(size_t)row * columns_ + column];
  }

 private:
  struct Scroll {
    int shift = 0;  // rows the block moves up (positive) or down (negative)
    int top = 0, bottom = 0;
  };

  void Reset(std::string& out);
  void Compose(const TerminalScreen& picture);
  Scroll FindScroll();
  void CountBlanks(int row);
  TerminalCell ExposedBlank(int first, int last) const;
  int DrawCost(const TerminalCell* wanted, const TerminalCell* shown) const;
  void ApplyScroll(const Scroll& scroll, std::string& out);
  void DrawRow(int row, std::string& out);
  std::string MoveSequence(int row, int column) const;
  std::string MoveSequence(bool known, int fromRow, int fromColumn, int row, int column) const;
  void MoveTo(int row, int column, std::string& out);
  bool VerticalMoveStays(int from, int to) const;
  bool LineFeedMoves(int from) const;
  void SetPen(const TerminalCell& cell, std::string& out);
  void SetLink(uint16_t link, std::string& out);
  uint16_t LinkId(const std::string& url);
  bool Writable(const TerminalCell& cell) const;
  const TerminalCodes& codes() const { return codes_; }
  TerminalCell* ShadowRow(int row) { return &shadow_[(size_t)row * columns_]; }
  const TerminalCell* ShadowRow(int row) const { return &shadow_[(size_t)row * columns_]; }
  const TerminalCell* FrameRow(int row) const { return &frame_[(size_t)row * columns_]; }

  ColourDepth depth_;
  TerminalAbilities abilities_;
  TerminalCodes codes_;
  const GlyphEncoding* glyphs_ = &GlyphEncoding::Utf8();
  int columns_ = PictureColumns, rows_ = PictureRows, shownRows_ = PictureRows;
  int top_ = 0, left_ = 0;
  int pagedTop_ = 0, pagedBottom_ = 0;  // the terminal's rows of the paged rows
  bool valid_ = false;
  // What the terminal shows and what it is to show, row by row.
  std::vector<TerminalCell> shadow_, frame_;
  std::vector<uint64_t> frameHashes_, shadowHashes_;
  // Of each row's first cells of the picture, for finding rows that moved.
  std::vector<uint64_t> framePrefixes_, shadowPrefixes_;
  // FindScroll's bytes for each row: drawn in place, after a move, after an erase.
  std::vector<int> costInPlace_, costMoved_, costErased_;
  std::vector<TerminalCell> scratch_;
  struct RowBlanks {
    TerminalCell blank;
    int count = 0;
  };
  std::vector<RowBlanks> rowBlanks_;  // of the frame's rows
  uint32_t border_ = 0;
  // The terminal's state as our own output left it; column_ is columns_
  // after the last column was written, where the row is kept.
  bool cursorKnown_ = false;
  int row_ = 0, column_ = 0;
  bool fgKnown_ = false, bgKnown_ = false;
  uint32_t fg_ = 0, bg_ = 0;
  bool regionSet_ = false;  // a scroll region other than the whole screen
  int regionTop_ = 0, regionBottom_ = 0;
  int cursorVisible_ = -1;  // -1 unknown
  // The URLs of the links drawn, numbered from 1 across pictures so that
  // a cell's link compares as it is shown; the hyperlink in force, 0 when
  // none (always so between pictures).
  std::vector<std::string> linkUrls_;
  std::unordered_map<std::string, uint16_t> linkIds_;
  uint16_t link_ = 0;
};
