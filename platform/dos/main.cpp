// The DOS program's first C++ step: the run time's share of the start-up,
// then the program itself, which always ends through SystemExit.
#include "platform/dos/dos.h"
#include "viewer/program_run.h"

uint8_t DosMain() {
  StartDosServices();
  RunProgram();
}
