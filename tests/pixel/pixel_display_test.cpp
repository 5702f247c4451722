/*
 * Drives the pixel display's selection, links and find prompt with made-up presses and keys,
 * opening no window. The fixture writes text rows into screen cells and joins the display to a
 * test machine and a KeyPath, while a subclass stores what the display hands to its hooks. The
 * tests compare the stored clipboards, opened links and queued keys. Begin comes before the first
 * press or key.
 */
#include "platform/host/frontends/pixel/pixel_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keys/pc_keys.h"
#include "platform/video_bios.h"
#include "tests/support/test_machine.h"

namespace {

// The base with the hooks recorded and its protected acts in reach.
class Recorder : public PixelDisplay {
 public:
  bool Open(std::string&) override { return true; }
  const char* name() const override { return "recorder"; }
  using PixelDisplay::Copy;
  using PixelDisplay::Drag;
  using PixelDisplay::Key;
  using PixelDisplay::Press;
  using PixelDisplay::PromptLine;
  using PixelDisplay::Release;

  std::string clipboard, primary;
  std::vector<std::string> opened;
  int pointerChanges = 0;

 protected:
  void PutDots(bool) override {}
  void TakeEvents(KeyPath&, int) override {}
  void CopyText(const std::string& utf8, bool toPrimary) override {
    (toPrimary ? primary : clipboard) = utf8;
  }
  void PointAtLink(bool) override { ++pointerChanges; }
  void OpenLink(const std::string& url) override { opened.push_back(url); }
};

// A file of 100 lines, "line N", with words on some; the page at top.
class Lines : public HeldLines {
 public:
  Lines() : text_(100) {
    for (int n = 1; n <= 100; ++n) text_[(size_t)n - 1] = "line " + std::to_string(n);
    text_[59] = "the serial is here";
  }
  int total() const override { return (int)text_.size(); }
  int top() const override { return 1; }
  std::string line(int n) const override { return text_.at((size_t)n - 1); }

 private:
  std::vector<std::string> text_;
};

void PutRow(int row, const std::string& text, uint8_t attribute = 0x07) {
  for (int column = 0; column < ScreenColumns; ++column) {
    // The cast keeps a code such as B3h from sign-extending over the attribute; R in 07h is stored
    // as 0752h. Cells past the text become blanks, so nothing of an older row is left.
    uint8_t code = (size_t)column < text.size() ? (uint8_t)text[(size_t)column] : ' ';
    WriteScreenCell((uint16_t)(row * ScreenColumns + column), (uint16_t)(attribute << 8 | code));
  }
}

// The keys queued for the program, in order.
std::vector<uint16_t> Queued(KeyPath& keys) {
  // Take removes what it gives, so a second call returns just the keys sent since the first.
  std::vector<uint16_t> queued;
  InputEvent event;
  while (keys.Take(event, true)) {
    if (event.kind == InputEvent::Kind::Key) queued.push_back(event.key);
  }
  return queued;
}

class PixelDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PutRow(2, "Release: 1996-01-01");
    PutRow(3, "  \xb3 boxed \xb3  ");
    PutRow(4, "Group: the words   ");
    PutRow(6, "see https://example.org/x or mail user@example.org");
    display.Begin(test.machine(), keys);
  }

  TestMachine test;
  KeyPath keys;
  Recorder display;
};

TEST_F(PixelDisplayTest, ADragOverThreeRowsCopiesThemAsUtf8) {
  // The pressed and the released cell both belong to the selection. Row 3 keeps its leading
  // blanks, while the blanks that end rows 3 and 4 are dropped from the copy.
  display.Press(2, 0, 1);
  display.Drag(3, 40);
  display.Drag(4, 79);
  display.Release(4, 79);
  const std::string rows =
      "Release: 1996-01-01\n  \xe2\x94\x82 boxed \xe2\x94\x82\nGroup: the words";
  EXPECT_EQ(display.primary, rows);  // the primary selection on release
  EXPECT_EQ(display.clipboard, "");
  display.Copy();
  EXPECT_EQ(display.clipboard, rows);
}

TEST_F(PixelDisplayTest, ClicksSelectWordsAndLines) {
  struct Case {
    int row, column, clicks;
    std::string text;
  };
  const Case cases[] = {
      {2, 3, 2, "Release:"},
      {4, 9, 2, "the"},
      {2, 12, 3, "Release: 1996-01-01"},
      {4, 0, 1, ""},  // a click alone selects nothing
  };
  for (const Case& c : cases) {
    display.Press(c.row, c.column, c.clicks);
    display.Release(c.row, c.column);
    // Emptied first, so the case that selects nothing is not judged by the text of the case
    // before.
    display.clipboard.clear();
    display.Copy();
    EXPECT_EQ(display.clipboard, c.text) << c.row << "," << c.column << " x" << c.clicks;
  }
  // Backward drags select the same cells.
  display.Press(4, 4, 1);
  display.Drag(4, 0);
  display.Release(4, 0);
  display.Copy();
  EXPECT_EQ(display.clipboard, "Group");
}

TEST_F(PixelDisplayTest, AClickOnALinkOpensItAndADragDoesNot) {
  display.Press(6, 10, 1);
  display.Release(6, 10);
  display.Press(6, 40, 1);
  display.Release(6, 40);
  display.Press(6, 2, 1);  // not a link
  display.Release(6, 2);
  // The address fills columns 4 to 24, so this press and release both lie on the link; only the
  // drag between them keeps it from opening.
  display.Press(6, 8, 1);
  display.Drag(6, 12);
  display.Release(6, 12);
  EXPECT_EQ(display.opened,
            (std::vector<std::string>{"https://example.org/x", "mailto:user@example.org"}));
  EXPECT_GT(display.pointerChanges, 0);
}

TEST_F(PixelDisplayTest, TheFindPromptTakesItsKeysAndGivesTheProgramItsOwn) {
  Lines lines;
  display.SetHeldLines(&lines);
  auto type = [&](const std::string& text) {
    for (char c : text) display.Key(keys, PcKey::ForAscii((uint8_t)c));
  };
  // Without a word, n is the program's; Ctrl+C stays PgDn.
  display.Key(keys, PcKey::ForAscii('n'));
  display.Key(keys, PcKey::CtrlLetter('C'));
  EXPECT_EQ(Queued(keys), (std::vector<uint16_t>{PcKey::ForAscii('n'), PcKey::CtrlLetter('C')}));

  // The slash opens the prompt and shows as its first character; from there the keys go to the
  // prompt and the queue stays empty.
  type("/nothing");
  EXPECT_EQ(display.PromptLine(), "/nothing");
  display.Key(keys, PcKey::Enter);
  EXPECT_EQ(display.PromptLine(), "/nothing  (not found)");  // open, the page as it was
  EXPECT_TRUE(Queued(keys).empty());
  display.Key(keys, PcKey::Esc);
  EXPECT_EQ(display.PromptLine(), "");
  EXPECT_TRUE(Queued(keys).empty());  // Esc left the prompt, not the viewer

  type("/SERIAL");
  display.Key(keys, PcKey::Backspace);
  type("L");
  display.Key(keys, PcKey::Enter);
  EXPECT_EQ(display.PromptLine(), "");
  // Line 60 to the top of the page from line 1: two pages and 13 lines.
  std::vector<uint16_t> expected(2, PcKey::PgDn);
  expected.insert(expected.end(), 13, PcKey::Down);
  EXPECT_EQ(Queued(keys), expected);
}

}  // namespace
