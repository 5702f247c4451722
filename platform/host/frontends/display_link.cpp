#include "platform/host/frontends/display_link.h"

void DisplayLink::TakeEnd() {
  if (!keys_.ending()) return;
  KeyPath::Ending ending = keys_.TakeEnding();
  // A procedure in the program's place that returns ends the run as it stands.
  if (ending.then) ending.then();
  machine_.EndRun(ending.code);
}

void DisplayLink::Waiting() {
  display_.Present(machine_, keys_);
  TakeEnd();
}

void DisplayLink::NeedKey() {
  if (keys_.Feed()) return;
  display_.WaitForKeys(machine_, keys_);
  TakeEnd();
}

void DisplayLink::PollKeys() {
  // The display is read again once the keys taken from it are all in.
  if (keys_.waiting()) {
    keys_.Feed();
    return;
  }
  display_.PollKeys(machine_, keys_);
  TakeEnd();
}
