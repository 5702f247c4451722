/*
 * Passes the machine's calls on to the display, with the machine and keys where needed.
 */
#include "platform/host/frontends/display_link.h"

void DisplayLink::Present() { display_.Present(machine_, keys_); }

void DisplayLink::WaitForKeys() { display_.WaitForKeys(machine_, keys_); }

void DisplayLink::PollKeys() { display_.PollKeys(machine_, keys_); }

void DisplayLink::Bell() { display_.Bell(); }
