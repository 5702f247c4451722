// Links in the text a page shows: URLs (http://, https://, ftp://, www.)
// and e-mail addresses in a row of code page 437 cells, for every display
// that lets them be followed (the window's click, the page's anchors, a
// terminal's hyperlinks).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest link any display hands on.
constexpr size_t LongestLink = 2000;

struct Link {
  int first = 0;    // the link's first cell
  int length = 0;   // its cells
  std::string url;  // what opens it: http://, https://, ftp:// or mailto:
};

// The links in cells[0, count), left to right, none overlapping. Each is
// openable (OpenableLink).
std::vector<Link> FindLinks(const uint8_t* cells, int count);

// The link over cell column, or null.
const Link* LinkAt(const std::vector<Link>& links, int column);

// Whether url may be handed to an opener: its scheme http, https, ftp or
// mailto (in any case), something after it, only printable ASCII without
// spaces, and at most LongestLink characters.
bool OpenableLink(const std::string& url);
