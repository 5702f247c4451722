#include "platform/host/finding/links.h"

#include <cstring>

namespace {

constexpr const char* UrlStarts[] = {"http://", "https://", "ftp://", "www."};
constexpr const char* OpenableSchemes[] = {"http://", "https://", "ftp://", "mailto:"};
constexpr const char WebPrefix[] = "http://";  // for an address that starts www.
constexpr const char MailPrefix[] = "mailto:";

bool Letter(uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool Digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool Alnum(uint8_t c) { return Letter(c) || Digit(c); }

// The characters of a URL (RFC 3986's unreserved, reserved and %).
bool UrlCharacter(uint8_t c) {
  return Alnum(c) || (c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}
bool LocalCharacter(uint8_t c) { return Alnum(c) || (c != 0 && std::strchr("._%+-", c)); }
bool DomainCharacter(uint8_t c) { return Alnum(c) || c == '-' || c == '.'; }

// Whether cells at from begin with word, in either case of its letters.
bool StartsWith(const uint8_t* cells, int from, int count, const char* word) {
  int length = (int)std::strlen(word);
  if (count - from < length) return false;
  for (int i = 0; i < length; ++i) {
    uint8_t c = cells[from + i];
    if (Letter(c) ? (c | 0x20) != (uint8_t)word[i] : c != (uint8_t)word[i]) return false;
  }
  return true;
}

// The end of a URL from its start: its characters, less what ends the
// sentence around it (a full stop, a comma, a closing bracket it did not
// open, a quote).
int UrlEnd(const uint8_t* cells, int from, int count) {
  int end = from;
  while (end < count && UrlCharacter(cells[end])) ++end;
  while (end > from) {
    uint8_t last = cells[end - 1];
    if (std::strchr(".,;:!?'*", last)) {
      --end;
    } else if (last == ')' || last == ']') {
      uint8_t open = last == ')' ? '(' : '[';
      int balance = 0;
      for (int i = from; i < end; ++i) balance += cells[i] == open ? 1 : cells[i] == last ? -1 : 0;
      if (balance >= 0) break;
      --end;
    } else {
      break;
    }
  }
  return end;
}

std::string Text(const uint8_t* cells, int first, int end) {
  return std::string(reinterpret_cast<const char*>(cells) + first, (size_t)(end - first));
}

// A URL starting at cell from, or a link of length 0.
Link UrlAt(const uint8_t* cells, int from, int count) {
  Link link;
  if (from > 0 && (Alnum(cells[from - 1]) || cells[from - 1] == '.')) return link;
  for (const char* start : UrlStarts) {
    if (!StartsWith(cells, from, count, start)) continue;
    int after = from + (int)std::strlen(start);
    // Something of a host must follow.
    if (after >= count || !Alnum(cells[after])) return link;
    int end = UrlEnd(cells, from, count);
    if (end <= after) return link;
    link.first = from;
    link.length = end - from;
    link.url = (start[0] == 'w' ? WebPrefix : "") + Text(cells, from, end);
    return link;
  }
  return link;
}

// An e-mail address around the @ at cell at, starting no earlier than
// floor, or a link of length 0.
Link MailAt(const uint8_t* cells, int at, int floor, int count) {
  Link link;
  int first = at;
  while (first > floor && LocalCharacter(cells[first - 1])) --first;
  while (first < at && cells[first] == '.') ++first;
  int end = at + 1;
  while (end < count && DomainCharacter(cells[end])) ++end;
  while (end > at + 1 && (cells[end - 1] == '.' || cells[end - 1] == '-')) --end;
  if (first == at || end == at + 1) return link;
  // The domain has a dot, and its last label two letters or more.
  int dot = end - 1;
  while (dot > at && cells[dot] != '.') --dot;
  if (dot == at || end - dot - 1 < 2) return link;
  for (int i = dot + 1; i < end; ++i) {
    if (!Letter(cells[i])) return link;
  }
  if (cells[at + 1] == '.' || cells[dot - 1] == '.') return link;
  link.first = first;
  link.length = end - first;
  link.url = MailPrefix + Text(cells, first, end);
  return link;
}

}  // namespace

std::vector<Link> FindLinks(const uint8_t* cells, int count) {
  std::vector<Link> links;
  int floor = 0;  // the end of the last link
  for (int i = 0; i < count; ++i) {
    Link link = UrlAt(cells, i, count);
    if (link.length == 0 && cells[i] == '@') link = MailAt(cells, i, floor, count);
    if (link.length == 0 || !OpenableLink(link.url)) continue;
    floor = link.first + link.length;
    i = floor - 1;
    links.push_back(std::move(link));
  }
  return links;
}

const Link* LinkAt(const std::vector<Link>& links, int column) {
  for (const Link& link : links) {
    if (column >= link.first && column < link.first + link.length) return &link;
  }
  return nullptr;
}

bool OpenableLink(const std::string& url) {
  if (url.size() > LongestLink) return false;
  for (char c : url) {
    if ((uint8_t)c <= ' ' || (uint8_t)c >= 0x7F) return false;
  }
  for (const char* scheme : OpenableSchemes) {
    size_t length = std::strlen(scheme);
    if (url.size() <= length) continue;
    bool same = true;
    for (size_t i = 0; i < length && same; ++i) {
      same = (char)((uint8_t)url[i] | (Letter((uint8_t)url[i]) ? 0x20 : 0)) == scheme[i];
    }
    if (same) return true;
  }
  return false;
}
