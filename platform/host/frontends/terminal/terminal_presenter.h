// Brings a terminal from the picture it shows to a new one with few bytes:
// a shadow of what the terminal shows, only changed cells sent, the
// terminal's own scrolling used when rows moved as a block, cursor moves and
// colour changes only where needed.
#pragma once
#include <string>

#include "platform/host/frontends/terminal/terminal_cells.h"
#include "platform/host/frontends/terminal/terminal_charset.h"
#include "platform/host/frontends/terminal/terminal_picture.h"

class TerminalPresenter {
 public:
  // backgroundErase: the terminal fills erased cells with the current
  // background colour (as xterm and its kin do).
  TerminalPresenter(ColourDepth depth, bool backgroundErase);

  ColourDepth depth() const { return depth_; }

  // The bytes each character code goes out as (UTF-8 unless told); glyphs
  // must outlive the presenter.
  void UseGlyphs(const GlyphEncoding& glyphs) {
    glyphs_ = &glyphs;
    Invalidate();
  }

  // What the terminal shows is no longer known (first start, a resize, a
  // message written over it): the next Present clears it and draws it all.
  void Invalidate() { valid_ = false; }

  // Appends to out the bytes that make the terminal show picture.
  void Present(const TerminalPicture& picture, std::string& out);

  // Appends the bytes that hand the terminal back with the picture still on
  // it: colours reset, scrolling over the whole screen, the cursor shown at
  // the given place.
  void Release(int cursorRow, int cursorColumn, std::string& out);

  // What the terminal shows, as far as known (code 0 in unknown cells).
  const TerminalCell& shown(int row, int column) const { return shadow_[row][column]; }

 private:
  struct Scroll {
    int shift = 0;  // rows the block moves up (positive) or down (negative)
    int top = 0, bottom = 0;
  };

  void Reset(std::string& out);
  Scroll FindScroll(const TerminalPicture& picture) const;
  void ApplyScroll(const TerminalPicture& picture, const Scroll& scroll, std::string& out);
  void DrawRow(const TerminalPicture& picture, int row, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void SetPen(const TerminalCell& cell, std::string& out);
  void AppendColour(bool background, uint32_t colour, std::string& out) const;
  int RowCost(const TerminalCell* wanted, const TerminalCell* shown) const;
  bool Writable(const TerminalCell& cell) const;

  ColourDepth depth_;
  bool backgroundErase_;
  const GlyphEncoding* glyphs_ = &GlyphEncoding::Utf8();
  bool valid_ = false;
  TerminalCell shadow_[PictureRows][PictureColumns];
  // The terminal's state as our own output left it.
  bool cursorKnown_ = false;
  int row_ = 0, column_ = 0;
  bool fgKnown_ = false, bgKnown_ = false;
  uint32_t fg_ = 0, bg_ = 0;
  bool regionSet_ = false;  // a scroll region other than the whole screen
  int regionTop_ = 0, regionBottom_ = 0;
  int cursorVisible_ = -1;  // -1 unknown
};
