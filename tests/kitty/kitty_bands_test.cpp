#include "platform/host/frontends/terminal/kitty/kitty_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Bands = 25, TextRows = 23;
constexpr size_t Kept = 2 * Bands;
constexpr uint64_t Title = 1, Footer = 2, Blank = 3;

// A page of a document whose lines are all different: the title, 23 lines
// from line `top`, the footer.
std::vector<uint64_t> Page(int top) {
  std::vector<uint64_t> page(1, Title);
  for (int line = top; line < top + TextRows; ++line) page.push_back(1000 + (uint64_t)line);
  page.push_back(Footer);
  return page;
}

constexpr int Hidden = -1;

// A terminal as the steps leave it: the images it holds and, for each
// placement (image and placement id), the band it shows (or Hidden). As
// kitty does, it frees every image without a placement when one is deleted.
struct Terminal {
  std::map<uint32_t, uint64_t> images;
  std::map<std::pair<uint32_t, int>, int> placements;
  int sends = 0, places = 0, unplaces = 0, hides = 0, deletes = 0;

  bool Placed(uint32_t id) const {
    for (const auto& p : placements) {
      if (p.first.first == id) return true;
    }
    return false;
  }

  void Apply(const std::vector<BandStep>& steps, const std::vector<uint64_t>& contents) {
    sends = places = unplaces = hides = deletes = 0;
    for (const BandStep& s : steps) {
      std::pair<uint32_t, int> placement(s.id, s.placement);
      switch (s.kind) {
        case BandStep::Kind::Send:
          ++sends;
          EXPECT_EQ(images.count(s.id), 0u) << "an image sent over one held: " << s.id;
          EXPECT_GE(s.placement, 1);
          images[s.id] = contents[(size_t)s.band];
          placements[placement] = s.band;
          break;
        case BandStep::Kind::Place:
          ++places;
          EXPECT_EQ(images.count(s.id), 1u) << "placed, never sent: " << s.id;
          EXPECT_EQ(images[s.id], contents[(size_t)s.band]);
          EXPECT_GE(s.placement, 1);
          placements[placement] = s.band;  // moved where it was placed
          break;
        case BandStep::Kind::Unplace:
          ++unplaces;
          EXPECT_EQ(placements.erase(placement), 1u) << "no such placement";
          break;
        case BandStep::Kind::Hide:
          ++hides;
          EXPECT_EQ(images.count(s.id), 1u) << "hidden, never sent: " << s.id;
          EXPECT_EQ(placements.count(placement), 1u) << "hidden, never placed";
          placements[placement] = Hidden;
          break;
        case BandStep::Kind::Delete:
          ++deletes;
          EXPECT_EQ(images.erase(s.id), 1u) << "deleted, never held: " << s.id;
          for (auto p = placements.begin(); p != placements.end();) {
            EXPECT_TRUE(p->first.first != s.id || p->second == Hidden) << "a shown image deleted";
            p = p->first.first == s.id ? placements.erase(p) : std::next(p);
          }
          for (auto i = images.begin(); i != images.end();) {
            i = Placed(i->first) ? std::next(i) : images.erase(i);
          }
          break;
      }
    }
  }

  // Each band shows its content, by exactly one placement, and nothing else shows.
  void ExpectShows(const std::vector<uint64_t>& contents) const {
    std::vector<int> shown(contents.size(), 0);
    for (const auto& image : images)
      EXPECT_TRUE(Placed(image.first)) << "not placed: " << image.first;
    for (const auto& p : placements) {
      EXPECT_EQ(images.count(p.first.first), 1u) << "a placement of an image lost";
      if (p.second == Hidden) continue;
      ASSERT_LT((size_t)p.second, contents.size());
      ++shown[(size_t)p.second];
      EXPECT_EQ(images.at(p.first.first), contents[(size_t)p.second]) << "band " << p.second;
    }
    for (size_t band = 0; band < contents.size(); ++band) {
      EXPECT_EQ(shown[band], 1) << "placements on band " << band;
    }
  }
};

struct Book {
  KittyBandBook book{Kept};
  Terminal terminal;
  void Show(const std::vector<uint64_t>& contents) {
    std::vector<BandStep> steps;
    book.Show(contents.data(), (int)contents.size(), steps);
    terminal.Apply(steps, contents);
    terminal.ExpectShows(contents);
    EXPECT_EQ(book.held(), terminal.images.size());
  }
};

}  // namespace

TEST(KittyBands, AScrollMovesThePlacementsAndSendsOnlyWhatIsNew) {
  struct Case {
    const char* name;
    std::vector<int> tops;     // the pages shown, by their first line
    int sends, places, hides;  // of the last
  } cases[] = {
      {"the first page", {0}, Bands, 0, 0},
      {"down one line", {0, 1}, 1, TextRows - 1, 1},
      {"up one line after down", {0, 1, 0}, 0, TextRows, 1},
      {"down a page", {0, TextRows}, TextRows, 0, TextRows},
      {"back up a page", {0, TextRows, 0}, 0, TextRows, TextRows},
      {"down half a page", {0, 10}, 10, TextRows - 10, 10},
      {"the same page again", {0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book b;
    for (int top : c.tops) b.Show(Page(top));
    EXPECT_EQ(b.terminal.sends, c.sends);
    EXPECT_EQ(b.terminal.places, c.places);
    EXPECT_EQ(b.terminal.hides, c.hides);
    EXPECT_EQ(b.terminal.unplaces, 0);
    EXPECT_EQ(b.terminal.deletes, 0);
  }
}

TEST(KittyBands, ABandChangedInPlaceIsSentAndTheOldOneKeptHidden) {
  Book b;
  std::vector<uint64_t> page = Page(0);
  b.Show(page);
  page[5] = 99;  // a found word marked on that line
  b.Show(page);
  EXPECT_EQ(b.terminal.sends, 1);
  EXPECT_EQ(b.terminal.hides, 1);
  EXPECT_EQ(b.terminal.places, 0);
  page[5] = Page(0)[5];  // and unmarked: still held
  b.Show(page);
  EXPECT_EQ(b.terminal.sends, 0);
  EXPECT_EQ(b.terminal.places, 1);
}

TEST(KittyBands, OneImageShowsOnEveryBandOfItsContent) {
  Book b;
  std::vector<uint64_t> blanks(Bands, Blank);
  b.Show(blanks);
  EXPECT_EQ(b.terminal.sends, 1);
  EXPECT_EQ(b.terminal.places, Bands - 1);
  EXPECT_EQ(b.book.held(), 1u);
  // Text scrolls in over some of them, then out again.
  std::vector<uint64_t> page = blanks;
  page[3] = page[7] = 50;
  b.Show(page);
  EXPECT_EQ(b.terminal.sends, 1);
  EXPECT_EQ(b.terminal.places, 1);
  EXPECT_EQ(b.terminal.unplaces, 2);
  page[3] = Blank;
  page[4] = 50;
  b.Show(page);
  EXPECT_EQ(b.terminal.sends, 0);
  EXPECT_EQ(b.terminal.places, 2);  // the text's placement and a blank's, each moved
  EXPECT_EQ(b.terminal.unplaces, 0);
}

TEST(KittyBands, TheImagesHeldStayBoundedTheOldestDeletedFirst) {
  Book b;
  size_t most = 0;
  int top = 0;
  for (int page = 0; page < 12; ++page, top += TextRows) {
    b.Show(Page(top));
    most = std::max(most, b.book.held());
  }
  EXPECT_LE(most, Bands + Kept);
  EXPECT_GT(b.terminal.deletes, 0);
  // The two pages before are still held, the third is not.
  top -= TextRows;
  b.Show(Page(top - TextRows));
  EXPECT_EQ(b.terminal.sends, 0);
  b.Show(Page(top - 2 * TextRows));
  EXPECT_EQ(b.terminal.sends, 0);
  b.Show(Page(top - 3 * TextRows));
  EXPECT_GT(b.terminal.sends, 0);
}

TEST(KittyBands, ContentsWhoseIdsCollideGetIdsOfTheirOwn) {
  Book b;
  std::vector<uint64_t> page = Page(0);
  page[1] = 7;
  page[2] = 7 + KittyBandBook::IdSpan;  // the same id from the hash
  page[3] = KittyBandBook::IdSpan - 1;  // the last id: the next wraps
  page[4] = 2 * KittyBandBook::IdSpan - 1;
  b.Show(page);
  EXPECT_EQ(b.terminal.sends, Bands);
  for (const auto& image : b.terminal.images) {
    EXPECT_GE(image.first, KittyBandBook::FirstId);
    EXPECT_LT(image.first, KittyBandBook::FirstId + KittyBandBook::IdSpan);
  }
  EXPECT_EQ(b.book.PlacedAt(4), KittyBandBook::FirstId);
}

TEST(KittyBands, ForgettingGivesEveryHeldIdAndTheNextShowSendsAll) {
  Book b;
  b.Show(Page(0));
  b.Show(Page(TextRows));
  std::vector<uint32_t> ids;
  b.book.Forget(ids);
  EXPECT_EQ(ids.size(), b.terminal.images.size());
  for (uint32_t id : ids) EXPECT_EQ(b.terminal.images.count(id), 1u) << id;
  EXPECT_EQ(b.book.held(), 0u);
  EXPECT_EQ(b.book.PlacedAt(0), 0u);
  b.terminal = Terminal();  // the screen cleared and those deleted
  b.Show(Page(0));
  EXPECT_EQ(b.terminal.sends, Bands);
}
