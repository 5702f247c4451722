#include "platform/host/finding/page_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keys/pc_keys.h"

namespace {

// A file of total lines, "line N" each, with words put on some, and the
// page at top.
class Lines : public HeldLines {
 public:
  explicit Lines(int total) : text_((size_t)total) {
    for (int n = 1; n <= total; ++n) text_[(size_t)n - 1] = "line " + std::to_string(n);
  }
  void Put(int n, const std::string& text) { text_[(size_t)n - 1] = text; }
  // Takes the keys as the pager does, bounding the top after each.
  void Press(const std::vector<uint16_t>& keys) {
    int lastTop = total() - 22 > 1 ? total() - 22 : 1;
    for (uint16_t key : keys) {
      top_ += key == PcKey::Down ? 1 : key == PcKey::Up ? -1 : key == PcKey::PgDn ? 23 : -23;
      top_ = top_ > lastTop ? lastTop : top_ < 1 ? 1 : top_;
    }
  }
  int total() const override { return (int)text_.size(); }
  int top() const override { return top_; }
  std::string line(int n) const override { return text_.at((size_t)n - 1); }
  int top_ = 1;

 private:
  std::vector<std::string> text_;
};

int Count(const std::vector<uint16_t>& keys, uint16_t key) {
  int n = 0;
  for (uint16_t k : keys) n += k == key;
  return n;
}

TEST(PageFind, KeysBringTheLineToTheTopOrAsNearAsThePageGoes) {
  struct Case {
    int top, total, line;
    int pageDowns, downs, pageUps, ups, topAfter;
  };
  const Case cases[] = {
      {1, 100, 10, 0, 0, 0, 0, 1},    // on the page already
      {1, 100, 23, 0, 0, 0, 0, 1},    // its last row
      {1, 100, 24, 1, 0, 0, 0, 24},   // one page on
      {1, 100, 50, 2, 3, 0, 0, 50},   // pages and lines
      {1, 100, 99, 3, 8, 0, 0, 78},   // no further than the last page
      {60, 100, 10, 0, 0, 2, 4, 10},  // back
      {2, 100, 1, 0, 0, 0, 1, 1},     // one line back
      {1, 10, 10, 0, 0, 0, 0, 1},     // a short file is all on the page
  };
  for (const Case& c : cases) {
    int top = c.top;
    std::vector<uint16_t> keys = KeysToShow(top, c.total, c.line);
    EXPECT_EQ(Count(keys, PcKey::PgDn), c.pageDowns) << c.line;
    EXPECT_EQ(Count(keys, PcKey::Down), c.downs) << c.line;
    EXPECT_EQ(Count(keys, PcKey::PgUp), c.pageUps) << c.line;
    EXPECT_EQ(Count(keys, PcKey::Up), c.ups) << c.line;
    EXPECT_EQ(keys.size(), (size_t)(c.pageDowns + c.downs + c.pageUps + c.ups));
    EXPECT_EQ(top, c.topAfter) << c.line;
  }
}

TEST(PageFind, WordsInEitherCase) {
  EXPECT_EQ(FindInLine("Release DATE: 1996", "date"), 8);
  EXPECT_EQ(FindInLine("date date", "DATE", 1), 5);
  EXPECT_EQ(FindInLine("dat", "date"), -1);
  EXPECT_EQ(FindInLine("anything", ""), -1);
  // Only ASCII letters fold: 80h is no capital of 87h.
  EXPECT_EQ(FindInLine("\x80", "\x87"), -1);
}

TEST(PageFind, FindsOnwardsAndBackAndTheKeysShowTheMatch) {
  Lines lines(100);
  lines.Put(5, "serial: one");
  lines.Put(40, "the SERIAL twice serial");
  lines.Put(90, "serial again");
  PageFind find;

  PageFind::Match m = find.Find(lines, "serial");
  ASSERT_TRUE(m.found);
  EXPECT_TRUE(m.keys.empty());  // on the first page
  EXPECT_EQ(m.row, FirstPageRow + 4);
  EXPECT_EQ(m.column, 0);
  EXPECT_EQ(m.length, 6);

  m = find.Next(lines, true);
  ASSERT_TRUE(m.found);
  lines.Press(m.keys);
  EXPECT_EQ(lines.top(), 40);
  EXPECT_EQ(m.row, FirstPageRow);
  EXPECT_EQ(m.column, 4);

  m = find.Next(lines, true);  // the same line's second
  ASSERT_TRUE(m.found);
  EXPECT_TRUE(m.keys.empty());
  EXPECT_EQ(m.column, 17);

  m = find.Next(lines, true);  // line 90 on the last page, top 78
  ASSERT_TRUE(m.found);
  lines.Press(m.keys);
  EXPECT_EQ(lines.top(), 78);
  EXPECT_EQ(m.row, FirstPageRow + 12);

  m = find.Next(lines, true);  // no more: nothing changes
  EXPECT_FALSE(m.found);
  EXPECT_TRUE(find.Shown(lines));

  m = find.Next(lines, false);
  ASSERT_TRUE(m.found);
  lines.Press(m.keys);
  EXPECT_EQ(lines.top(), 40);
  EXPECT_EQ(m.column, 17);
  m = find.Next(lines, false);
  EXPECT_EQ(m.column, 4);
}

TEST(PageFind, AfterThePageWasMovedTheNextStartsFromThePage) {
  Lines lines(100);
  lines.Put(5, "word");
  lines.Put(60, "word");
  lines.Put(80, "word");
  PageFind find;
  ASSERT_TRUE(find.Find(lines, "word").found);
  lines.top_ = 70;  // the user paged on
  EXPECT_FALSE(find.Shown(lines));
  PageFind::Match m = find.Next(lines, true);
  ASSERT_TRUE(m.found);
  lines.Press(m.keys);
  EXPECT_EQ(m.row, FirstPageRow + 80 - lines.top());
  m = find.Next(lines, false);  // the page stood: the one before the match
  ASSERT_TRUE(m.found);
  lines.Press(m.keys);
  EXPECT_EQ(lines.top(), 60);
  lines.top_ = 75;
  m = find.Next(lines, false);  // moved: back from the page's last row
  ASSERT_TRUE(m.found);
  EXPECT_TRUE(m.keys.empty());
  EXPECT_EQ(m.row, FirstPageRow + 80 - 75);
}

TEST(PageFind, NothingFoundInAnEmptyFileOrForAnEmptyWord) {
  Lines none(0);
  PageFind find;
  EXPECT_FALSE(find.Find(none, "x").found);
  EXPECT_FALSE(find.Find(none, "x", false).found);
  Lines some(3);
  EXPECT_FALSE(find.Find(some, "").found);
  EXPECT_FALSE(find.Next(some, true).found);
}

TEST(FindPrompt, TypedBoundedAndNoted) {
  FindPrompt prompt;
  prompt.Open();
  for (char c : std::string("ab")) prompt.Type((uint8_t)c);
  prompt.Erase();
  prompt.Type(0);
  EXPECT_EQ(prompt.Line(), "/a");
  prompt.Note("not found");
  EXPECT_EQ(prompt.Line(), "/a  (not found)");
  prompt.Type('b');
  EXPECT_EQ(prompt.Line(), "/ab");
  for (int i = 0; i < 100; ++i) prompt.Type('x');
  EXPECT_EQ(prompt.text().size(), LongestFindWord);
}

}  // namespace
