/*
 * Checks the three steps a link goes through: FindLinks picks spans out of a row of character
 * cells, LinkAt looks one up by cell, and OpenableLink decides whether a URL may be opened. The
 * finding tests go through LinksIn, which turns spans back into text so that cases can be written
 * as plain strings. Each test builds its own input, so their order does not matter.
 */
#include "platform/host/finding/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Found {
  std::string text;  // the cells the link covers
  std::string url;
};

std::vector<Found> LinksIn(const std::string& row) {
  std::vector<Found> found;
  for (const Link& link :
       FindLinks(reinterpret_cast<const uint8_t*>(row.data()), (int)row.size())) {
    // The span counts cells from 0, one byte each, so it indexes the row directly.
    found.push_back({row.substr((size_t)link.first, (size_t)link.length), link.url});
  }
  return found;
}

struct Case {
  const char* row;
  std::vector<std::pair<const char*, const char*>> links;  // text, url
};

// Trailing punctuation stays outside a link, but a bracket opened within it is kept: of the two
// closing brackets after a_(b, only the first belongs.
TEST(Links, FoundInARowOfCells) {
  const Case cases[] = {
      {"see https://example.org/x for more", {{"https://example.org/x", "https://example.org/x"}}},
      {"HTTP://EXAMPLE.ORG", {{"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"}}},
      {"ftp://ftp.example.org/pub/",
       {{"ftp://ftp.example.org/pub/", "ftp://ftp.example.org/pub/"}}},
      {"visit www.example.org.", {{"www.example.org", "http://www.example.org"}}},
      {"mail user@example.org, now", {{"user@example.org", "mailto:user@example.org"}}},
      {"(http://example.org/a_(b)) and (www.x.org)",
       {{"http://example.org/a_(b)", "http://example.org/a_(b)"},
        {"www.x.org", "http://www.x.org"}}},
      {"\"http://example.org/q?a=1&b=2\"",
       {{"http://example.org/q?a=1&b=2", "http://example.org/q?a=1&b=2"}}},
      {"a@b.org c@d.net", {{"a@b.org", "mailto:a@b.org"}, {"c@d.net", "mailto:c@d.net"}}},
      // Box drawing and blocks of CP437 end a link.
      {"\xb3http://example.org\xb3", {{"http://example.org", "http://example.org"}}},
      // Not links: no host, inside a word, other schemes, a bare @, a
      // domain without a dot or with a one-letter or numeric last label.
      {"http:// and http://", {}},
      {"xhttp://example.org awww.example.org", {}},
      {"javascript://alert file:///etc/passwd", {}},
      {"@ me@ @host.org me@host me@host.x me@1.2.3.4", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<Found> found = LinksIn(c.row);
    // Stops the test on a count mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(found.size(), c.links.size()) << c.row;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].text, c.links[i].first) << c.row;
      EXPECT_EQ(found[i].url, c.links[i].second) << c.row;
    }
  }
}

// The part around the @ would pass as a mail address by itself, so a second, overlapping link must
// not appear.
TEST(Links, AUrlHoldingAnAtIsOneLink) {
  std::vector<Found> found = LinksIn("http://user@example.org/ a");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].url, "http://user@example.org/");
}

TEST(Links, LinkAtACell) {
  std::string row = "go www.x.org now";
  std::vector<Link> links =
      FindLinks(reinterpret_cast<const uint8_t*>(row.data()), (int)row.size());
  // The link covers cells 3 to 11, so 2 and 12 are the blanks either side.
  EXPECT_EQ(LinkAt(links, 2), nullptr);
  ASSERT_NE(LinkAt(links, 3), nullptr);
  EXPECT_EQ(LinkAt(links, 11)->url, "http://www.x.org");
  EXPECT_EQ(LinkAt(links, 12), nullptr);
}

TEST(Links, OnlyPlainUrlsOfFourSchemesOpen) {
  const std::pair<std::string, bool> cases[] = {
      {"https://example.org", true},
      {"HTTPS://example.org", true},
      {"mailto:a@b.org", true},
      {"ftp://x", true},
      {"http://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"http://a b", false},
      {"http://a\x1b]8;;", false},
      {"http://a\n", false},
      {"http://\xe9", false},
      {"http://" + std::string(LongestLink - 7, 'a'), true},
      {"http://" + std::string(LongestLink - 6, 'a'), false},
  };
  for (const auto& [url, openable] : cases) {
    EXPECT_EQ(OpenableLink(url), openable) << url.substr(0, 40);
  }
}

}  // namespace
