// The viewer's lines and its page, as the displays' find reads them: the
// file's lines as held, or the rows of the ANSI art the pager pages.
#pragma once
#include "platform/host/finding/page_find.h"

class ViewerLines : public HeldLines {
 public:
  int total() const override;
  int top() const override;
  std::string line(int n) const override;
};
