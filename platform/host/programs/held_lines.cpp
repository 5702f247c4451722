#include "platform/host/programs/held_lines.h"

#include "viewer/line_table.h"
#include "viewer/pager.h"

int ViewerLines::total() const { return TotalLines; }

// Before the first page TopLine is not yet set: the page opens on line 1.
int ViewerLines::top() const { return TopLine < 1 ? 1 : TopLine; }

std::string ViewerLines::line(int n) const {
  if (n < 1 || n > TotalLines) return "";
  StoredLine stored;
  GetStoredLine((int16_t)n, stored);
  return std::string(reinterpret_cast<const char*>(stored.chars), stored.length);
}
