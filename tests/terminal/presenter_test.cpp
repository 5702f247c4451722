#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

  void SetRow(TerminalPicture& p, int row, const std::string& text, uint8_t attribute) const {
    for (int c = 0; c < PictureColumns; ++c) {
      p.cells[row][c] = Cell(c < (int)text.size() ? (uint8_t)text[c] : ' ', attribute);
    }
  }

  // The viewer's page: header, lines top to top + 22, row 25 blank.
  TerminalPicture Page(int top) const {
    TerminalPicture p;
    SetRow(p, 0, "QUARVEN NFO FILE VIEWER", 0x40);
    for (int r = 1; r <= 23; ++r) {
      int n = top + r - 1;
      SetRow(p, r, "\xBA line " + std::to_string(n) + std::string(n % 37, '\xB1') + " end", 0x08);
    }
    SetRow(p, 24, "", 0x08);
    return p;
  }

  std::vector<uint8_t>& dac() { return dac_; }

 private:
  ColourDepth depth_;
  std::vector<uint8_t> dac_;
};

// The model shows picture exactly (blank cells by background alone).
void ExpectShows(const TerminalModel& model, const TerminalPicture& p, const std::string& where) {
  ASSERT_TRUE(model.errors().empty()) << where << ": " << model.errors().front();
  for (int r = 0; r < PictureRows; ++r) {
    for (int c = 0; c < PictureColumns; ++c) {
      const ModelCell& got = model.at(r, c);
      const TerminalCell& want = p.cells[r][c];
      ASSERT_EQ(got.codePoint, GlyphCodePoint(want.code)) << where << " at " << r << "," << c;
      ASSERT_FALSE(got.bgDefault) << where << " at " << r << "," << c;
      ASSERT_EQ(got.bg, want.bg) << where << " at " << r << "," << c;
      if (!want.blank()) {
        ASSERT_EQ(got.fg, want.fg) << where << " at " << r << "," << c;
      }
    }
  }
  ASSERT_EQ(model.cursorVisible(), p.cursorShown) << where;
  if (p.cursorShown) {
    ASSERT_EQ(model.row(), p.cursorRow) << where;
    ASSERT_EQ(model.column(), p.cursorColumn) << where;
  }
}

struct Setting {
  ColourDepth depth;
  bool backgroundErase;
};
constexpr Setting Settings[] = {{ColourDepth::TrueColour, true},
                                {ColourDepth::Palette256, true},
                                {ColourDepth::TrueColour, false}};

}  // namespace

TEST(Presenter, EveryCodeGoesOutAsItsPictureAndNeverAsAControl) {
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    TerminalPicture p;
    for (int i = 0; i < PictureRows * PictureColumns; ++i) {
      p.cells[i / 80][i % 80] = pictures.Cell((uint8_t)i, (uint8_t)(i / 256 * 0x11 + 0x07));
    }
    TerminalPresenter presenter(s.depth, s.backgroundErase);
    std::string out;
    presenter.Present(p, out);
    // The only C0 bytes are those that begin our sequences or move the cursor.
    for (unsigned char b : out) {
      ASSERT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n') << "byte " << (int)b;
      ASSERT_NE(b, 0x7F);
    }
    TerminalModel model(80, 25, s.backgroundErase);
    model.Feed(out);
    ExpectShows(model, p, "all codes");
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
    TerminalPicture p = pictures.Page(1);
    TerminalPresenter presenter(s.depth, s.backgroundErase);
    TerminalModel model(80, 25, s.backgroundErase);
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
          TerminalPicture q = p;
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
      ExpectShows(model, p, "step " + std::to_string(step));
    }
  }
}

TEST(Presenter, ALineDownScrollsAndDrawsOneLine) {
  for (const Setting& s : Settings) {
    Pictures pictures(s.depth);
    TerminalPresenter presenter(s.depth, s.backgroundErase);
    TerminalModel model(80, 25, s.backgroundErase);
    std::string out;
    presenter.Present(pictures.Page(1), out);
    model.Feed(out);
    struct Move {
      int top;
      const char* scroll;  // the line operation expected: delete (up) or insert (down)
    } moves[] = {{2, "M"}, {3, "M"}, {2, "L"}, {1, "L"}};
    for (const Move& move : moves) {
      TerminalPicture page = pictures.Page(move.top);
      int before = model.count(move.scroll);
      out.clear();
      presenter.Present(page, out);
      model.Feed(out);
      ExpectShows(model, page, "top " + std::to_string(move.top));
      EXPECT_EQ(model.count(move.scroll), before + 1);
      // The new line's own bytes and a few dozen for the scroll and the moves.
      std::string text;
      int newRow = move.scroll[0] == 'M' ? 23 : 1;
      for (int c = 0; c < 80; ++c) text += GlyphUtf8(page.cells[newRow][c].code);
      size_t lineBytes = text.find_last_not_of(' ') + 1;
      EXPECT_LE(out.size(), lineBytes + (s.backgroundErase ? 30 : 130)) << out.size();
    }
    EXPECT_EQ(model.count("J"), 1);  // cleared once, at the start
    out.clear();
    presenter.Present(pictures.Page(1), out);
    EXPECT_EQ(out, "");  // nothing changed: nothing sent
  }
}

TEST(Presenter, APageDownRedrawsThePageWithoutScrolling) {
  Pictures pictures(ColourDepth::TrueColour);
  TerminalPresenter presenter(ColourDepth::TrueColour, true);
  TerminalModel model(80, 25, true);
  std::string out;
  presenter.Present(pictures.Page(1), out);
  model.Feed(out);
  out.clear();
  TerminalPicture next = pictures.Page(24);
  presenter.Present(next, out);
  model.Feed(out);
  ExpectShows(model, next, "page down");
  EXPECT_EQ(model.count("M") + model.count("L"), 0);
  EXPECT_LE(model.count("m"), 3);  // one colour for the whole page
}

TEST(Presenter, ReleaseLeavesThePictureAndResetsTheTerminal) {
  Pictures pictures(ColourDepth::TrueColour);
  TerminalPresenter presenter(ColourDepth::TrueColour, true);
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
