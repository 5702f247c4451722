#include "platform/host/programs/view_notes.h"

#include <cstdio>

#include "platform/host/programs/printable_name.h"
#include "platform/host/programs/run_notes.h"

void PrintViewNotes(const char* programName, const ViewerInput& input, const HostRun& run,
                    const ArtFile& art) {
  // The lines' notes (line ends, the table full) are of no picture drawn.
  if (!art.shown()) PrintRunNotes(programName, input.shownName, input.named, run);
  for (const std::string& note : ArtNotes(art)) {
    std::fprintf(stderr, "%s: %s: %s\n", programName, input.shownName.c_str(),
                 PrintableName(note).c_str());
  }
}
