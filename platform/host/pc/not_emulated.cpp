/*
 * Aborts the run with a message on stderr, flushing stdout first so that output already printed
 * isn't lost.
 */
#include "platform/host/pc/not_emulated.h"

#include <cstdio>
#include <cstdlib>

void NotEmulated(const char* what, unsigned number) {
  std::fflush(stdout);
  std::fprintf(stderr,
               "quarven: %s %02Xh is not emulated (the program makes no such call: a fault of "
               "the program or of the emulated PC)\n",
               what, number);
  std::abort();
}
