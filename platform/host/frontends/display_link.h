// Joins the machine to its display: the machine's calls go to the display
// with the run's input queue, which the display feeds and the machine pulls
// from once the display has returned.
#pragma once
#include "platform/host/frontends/display.h"
#include "platform/host/keys/key_path.h"
#include "platform/host/pc/machine.h"

class DisplayLink : public MachineLink {
 public:
  DisplayLink(Machine& machine, Display& display, KeyPath& keys)
      : machine_(machine), display_(display), keys_(keys) {}

  KeyPath& keys() { return keys_; }

  void Present() override;
  void WaitForKeys() override;
  void PollKeys() override;
  void Bell() override;

 private:
  Machine& machine_;
  Display& display_;
  KeyPath& keys_;
};
