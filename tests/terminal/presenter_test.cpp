#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host/frontends/terminal/terminal_caps.h"
#include "platform/host/frontends/terminal/terminal_presenter.h"
#include "tests/support/test_machine.h"
#include "tests/terminal/terminal_model.h"

namespace {

// A picture of rows of code page 437 text, each row in its attribute, through mode 3's DAC.
class Pictures {
 public:
  explicit Pictures(ColourDepth depth) : depth_(depth) {
    TestMachine t;
    dac_.assign(t.machine().dac(), t.machine().dac() + 768);
  }

  TerminalCell Cell(uint8_t code, uint8_t attribute) const {
    return ComposeCell((uint16_t)(attribute << 8 | code), dac_.data(), depth_);
  }

  uint32_t Border() const { return TerminalColour(dac_.data(), depth_); }

  void SetRow(TerminalScreen& p, int row, const std::string& text, uint8_t attribute) const {
    for (int c = 0; c < PictureColumns; ++c) {
      p.cells[row][c] = Cell(c < (int)text.size() ? (uint8_t)text[c] : ' ', attribute);
    }
  }

  // The viewer's page: header, lines top to top + 22 of lines, row 25 blank.
  TerminalScreen Page(int top, const std::vector<std::string>& lines) const {
    TerminalScreen p;
    p.border = Border();
    SetRow(p, 0, "QUARVEN NFO FILE VIEWER", 0x40);
    for (int r = 1; r <= 23; ++r) {
      int n = top + r - 1;
      SetRow(p, r, n <= (int)lines.size() ? lines[n - 1] : "", 0x08);
    }
    SetRow(p, 24, "", 0x08);
    return p;
  }

  // A page of numbered lines, each a frame, a shade of its own width and text.
  TerminalScreen Page(int top) const {
    std::vector<std::string> lines;
    for (int n = 1; n < top + 23; ++n) {
      lines.push_back("\xBA line " + std::to_string(n) + std::string(n % 37, '\xB1') + " end");
    }
    return Page(top, lines);
  }

  std::vector<uint8_t>& dac() { return dac_; }

 private:
  ColourDepth depth_;
  std::vector<uint8_t> dac_;
};

struct Setting {
  ColourDepth depth;
  TerminalAbilities abilities;
  int columns, rows;
};
// The abilities: bce, rep, rep of ASCII only, the row kept after the last column.
constexpr Setting Settings[] = {
    {ColourDepth::TrueColour, {true, false}, 80, 25},
    {ColourDepth::Palette256, {true, true}, 80, 25},
    {ColourDepth::TrueColour, {false, false}, 80, 25},
    {ColourDepth::TrueColour, {false, true}, 80, 25},
    {ColourDepth::TrueColour, {true, true}, 101, 30},  // centred, one column more on the right
    {ColourDepth::Palette256, {false, false}, 84, 26},
    {ColourDepth::TrueColour, {true, true, false, true}, 80, 25},
    {ColourDepth::Palette256, {false, false, false, true}, 80, 24},
    {ColourDepth::TrueColour, {true, false, false, true}, 101, 30},
};

std::string Describe(const Setting& s) {
  return std::string(s.depth == ColourDepth::TrueColour ? "true colour" : "256 colours") +
         (s.abilities.backgroundErase ? ", bce" : "") + (s.abilities.repeat ? ", rep" : "") +
         (s.abilities.lastColumnKeepsRow ? ", xenl" : "") + ", " + std::to_string(s.columns) + "x" +
         std::to_string(s.rows);
}

TerminalPresenter Presenter(const Setting& s) {
  TerminalPresenter presenter(s.depth, s.abilities);
  presenter.Resize(s.columns, s.rows);
  return presenter;
}

TerminalModel Model(const Setting& s) {
  return TerminalModel(s.columns, s.rows, s.abilities.backgroundErase);
}

// The model shows picture exactly (blank cells by background alone) in the
// middle of the terminal, every other cell a blank in the border colour.
void ExpectShows(const TerminalModel& model, const TerminalScreen& p, int columns, int rows,
                 const std::string& where) {
  ASSERT_TRUE(model.errors().empty()) << where << ": " << model.errors().front();
  int top = (rows - PictureRows) / 2, left = (columns - PictureColumns) / 2;
  TerminalCell border;
  border.code = 0x20;
  border.bg = p.border;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const ModelCell& got = model.at(r, c);
      int pr = r - top, pc = c - left;
      bool inside = pr >= 0 && pr < PictureRows && pc >= 0 && pc < PictureColumns;
      const TerminalCell& want = inside ? p.cells[pr][pc] : border;
      ASSERT_EQ(got.codePoint, GlyphCodePoint(want.code)) << where << " at " << r << "," << c;
      ASSERT_FALSE(got.bgDefault) << where << " at " << r << "," << c;
      ASSERT_EQ(got.bg, want.bg) << where << " at " << r << "," << c;
      if (!want.blank()) {
        ASSERT_EQ(got.fg, want.fg) << where << " at " << r << "," << c;
      }
    }
  }
  // A terminal of 24 rows has no place for a cursor on the picture's row 25.
  bool cursorShown = p.cursorShown && top + p.cursorRow < rows;
  ASSERT_EQ(model.cursorVisible(), cursorShown) << where;
  if (cursorShown) {
    ASSERT_EQ(model.row(), top + p.cursorRow) << where;
    ASSERT_EQ(model.column(), left + p.cursorColumn) << where;
  }
}

void ExpectShows(const TerminalModel& model, const TerminalScreen& p, const Setting& s,
                 const std::string& where) {
  ExpectShows(model, p, s.columns, s.rows, Describe(s) + ", " + where);
}

}  // namespace

TEST(Presenter, EveryCodeGoesOutAsItsPictureAndNeverAsAControl) {
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    TerminalScreen p;
    for (int i = 0; i < PictureRows * PictureColumns; ++i) {
      p.cells[i / 80][i % 80] = pictures.Cell((uint8_t)i, (uint8_t)(i / 256 * 0x11 + 0x07));
    }
    p.border = pictures.Border();
    TerminalPresenter presenter = Presenter(s);
    std::string out;
    presenter.Present(p, out);
    // The only C0 bytes are those that begin our sequences or move the cursor.
    for (unsigned char b : out) {
      ASSERT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n') << "byte " << (int)b;
      ASSERT_NE(b, 0x7F);
    }
    TerminalModel model = Model(s);
    model.Feed(out);
    ExpectShows(model, p, s, "all codes");
  }
}

// Random sequences of pictures, each as the last one changed by cell edits,
// block moves, colour changes over the whole screen and cursor moves: the
// terminal always ends up showing the picture.
TEST(Presenter, ChangesOfEveryKindReachTheTerminalExactly) {
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    std::mt19937 random(7);
    auto pick = [&random](int n) { return (int)(random() % (unsigned)n); };
    TerminalScreen p = pictures.Page(1);
    TerminalPresenter presenter = Presenter(s);
    TerminalModel model = Model(s);
    for (int step = 0; step < 300; ++step) {
      switch (pick(6)) {
        case 0:
          for (int n = pick(40); n >= 0; --n) {
            uint8_t code = pick(3) == 0 ? ' ' : (uint8_t)pick(256);
            p.cells[pick(25)][pick(80)] = pictures.Cell(code, (uint8_t)pick(128));
          }
          break;
        case 1: {  // rows move as a block, the rows they leave are new
          int top = pick(24), bottom = top + 1 + pick(24 - top);
          int shift = 1 + pick(bottom - top);
          bool up = pick(2);
          TerminalScreen q = p;
          for (int r = top; r <= bottom; ++r) {
            int from = up ? r + shift : r - shift;
            if (from >= top && from <= bottom) {
              for (int c = 0; c < 80; ++c) q.cells[r][c] = p.cells[from][c];
            } else {
              pictures.SetRow(q, r, "new " + std::to_string(step), (uint8_t)pick(128));
            }
          }
          p = q;
          break;
        }
        case 2:  // a fade step: every colour changes at once
          for (uint8_t& v : pictures.dac()) v = (uint8_t)(v * 3 / 4);
          p.border = pictures.Border();
          for (auto& row : p.cells) {
            for (TerminalCell& cell : row) {
              cell = pictures.Cell(cell.code, (uint8_t)pick(16));
            }
          }
          break;
        case 3:
          p.cursorShown = pick(2);
          p.cursorRow = pick(25);
          p.cursorColumn = pick(80);
          break;
        case 4: {  // a span of a row cleared, as the console clears
          int row = pick(25), from = pick(80), to = from + pick(80 - from);
          uint8_t attribute = (uint8_t)pick(128);
          for (int c = from; c <= to; ++c) p.cells[row][c] = pictures.Cell(' ', attribute);
          break;
        }
        default:
          if (pick(10) == 0) presenter.Invalidate();
          break;
      }
      std::string out;
      presenter.Present(p, out);
      model.Feed(out);
      ExpectShows(model, p, s, "step " + std::to_string(step));
    }
  }
}

TEST(Presenter, ALineDownScrollsAndDrawsOneLine) {
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    TerminalPresenter presenter = Presenter(s);
    TerminalModel model = Model(s);
    std::string out;
    presenter.Present(pictures.Page(1), out);
    model.Feed(out);
    int previous = 1;
    for (int top : {2, 3, 2, 1}) {
      bool down = top > previous;
      previous = top;
      TerminalScreen page = pictures.Page(top);
      out.clear();
      presenter.Present(page, out);
      model.Feed(out);
      ExpectShows(model, page, s, "top " + std::to_string(top));
      // The first page left the paged rows' region set, whatever it scrolled
      // to draw itself: the first Down sets none.
      if (top == 2 && down) {
        EXPECT_EQ(out.find("r"), std::string::npos) << Describe(s) << ": " << out;
      }
      // The new line's own bytes and a few dozen for the scroll and the moves.
      std::string text;
      int newRow = down ? 23 : 1;
      for (int c = 0; c < 80; ++c) text += GlyphUtf8(page.cells[newRow][c].code);
      size_t lineBytes = text.find_last_not_of(' ') + 1;
      int allowance = s.abilities.backgroundErase ? 30 : s.abilities.repeat ? 60 : 130;
      EXPECT_LE(out.size(), lineBytes + allowance) << Describe(s) << ": " << out.size();
    }
    EXPECT_EQ(model.count("J"), 1);  // cleared once, at the start
    // Reset, then a region kept for the moves down and at most one other for those up.
    EXPECT_LE(model.count("r"), 3) << Describe(s);
    out.clear();
    presenter.Present(pictures.Page(1), out);
    EXPECT_EQ(out, "");  // nothing changed: nothing sent
  }
}

// After a scroll inside a region below the title bar, a relative move up
// from the region's top row stops there in real terminals: rows above it
// are reached otherwise. Blank lines make such moves the shortest.
TEST(Presenter, CursorMovesNeverCrossAScrollMargin) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 80; ++n) {
    lines.push_back(n % 3 == 0   ? ""
                    : n % 3 == 1 ? "    "
                                 : "\xC8\xCD\xCD\xBC " + std::to_string(n));
  }
  const int tops[] = {2, 3, 26, 49, 48, 1, 58, 57, 34, 1};  // Down, Down, PgDn, PgDn, Up, Home, ...
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    TerminalPresenter presenter = Presenter(s);
    TerminalModel model = Model(s);
    std::string out;
    presenter.Present(pictures.Page(1, lines), out);
    model.Feed(out);
    for (int top : tops) {
      TerminalScreen page = pictures.Page(top, lines);
      out.clear();
      presenter.Present(page, out);
      model.Feed(out);
      ExpectShows(model, page, s, "top " + std::to_string(top));
    }
  }
}

// A page down scrolls only where the rows it keeps cost fewer bytes to
// mend than to draw anew: lines that begin like none shown are drawn in
// place; lines that begin as those shown some rows away (the numbered
// frames) move, and then cost less than on a terminal that cannot scroll.
TEST(Presenter, APageDownScrollsOnlyWhereItSavesBytes) {
  TerminalCaps caps = ReadTerminalCaps("xterm-256color", -1);
  caps.sequences.csr.clear();
  const TerminalCodes unscrolled(caps);
  std::vector<std::string> unlike;
  for (int n = 1; n <= 60; ++n) {
    unlike.push_back(std::string(1, (char)('A' + n % 26)) + std::to_string(n * 37 % 100) +
                     " a line of its own " + std::string(n % 29, '\xB1'));
  }
  Pictures pictures(ColourDepth::TrueColour);
  struct Case {
    const char* what;
    TerminalScreen first, next;
    bool scrolls;
  } cases[] = {
      {"lines unlike those shown", pictures.Page(1, unlike), pictures.Page(24, unlike), false},
      {"lines like those shown", pictures.Page(1), pictures.Page(24), true}};
  const Setting& s = Settings[0];
  for (const Case& k : cases) {
    TerminalPresenter presenter = Presenter(s);
    TerminalPresenter fixed(s.depth, s.abilities, unscrolled);
    TerminalModel model = Model(s);
    std::string out, fixedOut;
    presenter.Present(k.first, out);
    fixed.Present(k.first, fixedOut);
    model.Feed(out);
    out.clear();
    fixedOut.clear();
    int colours = model.count("m");
    presenter.Present(k.next, out);
    fixed.Present(k.next, fixedOut);
    model.Feed(out);
    ExpectShows(model, k.next, s, k.what);
    EXPECT_EQ(model.count("M") + model.count("L") + model.count("ESC M") > 0, k.scrolls) << k.what;
    if (k.scrolls) {
      EXPECT_LT(out.size(), fixedOut.size()) << k.what;
    }
    EXPECT_LE(model.count("m"), colours + 1) << k.what;  // one colour for the whole page
  }
}

TEST(Presenter, RunsOfOneGlyphRepeatAndTrailingBlanksAreErased) {
  struct Case {
    TerminalAbilities abilities;
    bool repeats, erases;
  } cases[] = {{{true, true, false}, true, true},
               {{true, false, false}, false, true},
               {{false, true, false}, true, false},
               {{false, false, false}, false, false},
               {{true, true, true}, false, true}};
  for (const Case& k : cases) {
    Pictures pictures(ColourDepth::TrueColour);
    TerminalPresenter presenter(ColourDepth::TrueColour, k.abilities);
    TerminalModel model(80, 25, k.abilities.backgroundErase);
    std::vector<std::string> box = {"\xC9" + std::string(78, '\xCD') + "\xBB",
                                    "\xBA" + std::string(78, '\xB1') + "\xBA", "kept 1", "kept 2",
                                    "kept 3"};
    std::string out;
    presenter.Present(pictures.Page(1, box), out);
    model.Feed(out);
    std::string where = std::string(k.abilities.backgroundErase ? "bce" : "no bce") +
                        (k.abilities.repeat ? ", rep" : "") +
                        (k.abilities.repeatOnlyAscii ? " of ASCII only" : "");
    // Where only ASCII repeats, no repeat follows the last byte of a longer character.
    if (k.abilities.repeatOnlyAscii) {
      for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = out.find_first_not_of("0123456789", at + 2);
        if (end != std::string::npos && out[end] == 'b') {
          ASSERT_GT(at, 0u);
          EXPECT_LT((unsigned char)out[at - 1], 0x80) << where;
        }
      }
    }
    ExpectShows(model, pictures.Page(1, box), 80, 25, where);
    EXPECT_EQ(model.count("b") >= 2, k.repeats) << where;
    if (k.repeats) {
      // Against the same page without repeats: less than half the bytes.
      TerminalPresenter plain(ColourDepth::TrueColour, {k.abilities.backgroundErase, false});
      std::string plainOut;
      plain.Present(pictures.Page(1, box), plainOut);
      EXPECT_LT(2 * out.size(), plainOut.size()) << where;
    }
    // The box gives way to short lines: the rest of each row is erased.
    // Lines below that stay, so that no scroll takes the box away.
    std::vector<std::string> text = {"short", "lines", "kept 1", "kept 2", "kept 3"};
    out.clear();
    int erased = model.count("K");
    presenter.Present(pictures.Page(1, text), out);
    model.Feed(out);
    ExpectShows(model, pictures.Page(1, text), 80, 25, where);
    EXPECT_EQ(model.count("K") - erased, k.erases ? 2 : 0) << where;
  }
}

TEST(Presenter, ALargerTerminalShowsThePictureCentredInTheBorderColour) {
  Pictures pictures(ColourDepth::TrueColour);
  TerminalPresenter presenter(ColourDepth::TrueColour, {true, true});
  struct Size {
    int columns, rows;
  } sizes[] = {{100, 30}, {81, 26}, {132, 50}, {80, 25}};
  for (const Size& size : sizes) {
    // What a resize leaves on the terminal does not matter.
    TerminalModel model(size.columns, size.rows, true);
    model.Feed("\x1b[38;5;3m" + std::string(400, 'x'));
    presenter.Resize(size.columns, size.rows);
    std::string out;
    TerminalScreen page = pictures.Page(5);
    presenter.Present(page, out);
    model.Feed(out);
    std::string where = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    ExpectShows(model, page, size.columns, size.rows, where);
    // A fade changes the border's colour with the picture's.
    for (int i = 0; i < 3; ++i) pictures.dac()[i] = (uint8_t)(10 * i + 5);
    page = pictures.Page(6);
    out.clear();
    presenter.Present(page, out);
    model.Feed(out);
    ExpectShows(model, page, size.columns, size.rows, where + ", border coloured");
    for (int i = 0; i < 3; ++i) pictures.dac()[i] = 0;
  }
}

TEST(Presenter, ReleaseLeavesThePictureAndResetsTheTerminal) {
  Pictures pictures(ColourDepth::TrueColour);
  TerminalPresenter presenter(ColourDepth::TrueColour, {true, false});
  TerminalModel model(80, 25, true);
  std::string out;
  presenter.Present(pictures.Page(1), out);
  presenter.Present(pictures.Page(2), out);  // leaves a scroll region set
  presenter.Release(24, 0, out);
  model.Feed(out);
  model.Feed("\n\n$");  // a shell after us: the whole screen scrolls again
  EXPECT_TRUE(model.errors().empty());
  EXPECT_TRUE(model.cursorVisible());
  EXPECT_EQ(model.at(24, 0).codePoint, (uint32_t)'$');
  EXPECT_TRUE(model.at(24, 0).fgDefault && model.at(24, 0).bgDefault);
  EXPECT_EQ(model.at(0, 0).codePoint, 0x2551u);  // the header and line 2 scrolled out
}
