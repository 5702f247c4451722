// The after-run notes of a view or an output: those of the lines read, or
// of the ANSI art drawn in their place (its SAUCE record, what was left
// out), each line beginning with the program's name.
#pragma once
#include "platform/host/programs/art_file.h"
#include "platform/host/programs/viewer_input.h"
#include "platform/host/run/host_system.h"

void PrintViewNotes(const char* programName, const ViewerInput& input, const HostRun& run,
                    const ArtFile& art);
