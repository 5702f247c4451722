// Joins the machine to its display: the machine's calls go to the display
// with the key path; keys waiting beyond the BIOS buffer go in before the
// display is asked for more; an end the display asked for is taken once it
// has returned.
#pragma once
#include "platform/host/frontends/display.h"
#include "platform/host/frontends/key_path.h"
#include "platform/host/pc/machine.h"

class DisplayLink : public MachineLink {
 public:
  DisplayLink(Machine& machine, Display& display)
      : machine_(machine), display_(display), keys_(machine) {}

  KeyPath& keys() { return keys_; }

  void Waiting() override;
  void NeedKey() override;
  void PollKeys() override;
  void Beep() override { display_.Bell(); }

 private:
  // Nothing with a destructor is alive in these frames: the end drops them.
  void TakeEnd();

  Machine& machine_;
  Display& display_;
  KeyPath keys_;
};
