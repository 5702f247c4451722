// What a find reads of the run: the lines the viewer holds (or the rows of
// ANSI art's canvas) and the line its page shows first, from the viewer's
// own tables, while the run's machine is current.
#pragma once
#include "platform/host/finding/page_find.h"

class RunHeldLines : public HeldLines {
 public:
  int total() const override;
  int top() const override;
  std::string line(int n) const override;
};
