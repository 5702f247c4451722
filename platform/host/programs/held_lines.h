// The viewer's lines and its page, as the displays' find reads them.
#pragma once
#include "platform/host/finding/page_find.h"

class ViewerLines : public HeldLines {
 public:
  int total() const override;
  int top() const override;
  std::string line(int n) const override;
};
