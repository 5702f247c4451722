/*
 * Turns the shortfall of the last load into lines on standard error, one for each condition that
 * holds. The conditions are tested one after another, not as alternatives, so a single load can
 * give several lines. A file that was not opened ends the work before the notes drawn from the
 * saved text.
 */
#include "platform/host/programs/run_notes.h"

#include <dirent.h>
#include <strings.h>

#include <cstdio>

#include "platform/host/programs/load_shortfall.h"
#include "platform/host/programs/printable_name.h"
#include "platform/host/run/regular_file.h"
#include "platform/host/run/stream_input.h"
#include "viewer/line_table.h"

namespace {

// A file of the current folder whose name is name but for case, or "".
std::string SameNameOtherCase(const std::string& name) {
  std::string found;
  // Folder entries carry no path, so a name with a slash in it matches nothing. A folder that
  // cannot be opened gives "", as does no match.
  DIR* folder = opendir(".");
  if (!folder) return found;
  while (dirent* entry = readdir(folder)) {
    // For README.TXT, Readme.txt matches but README.TXT itself does not; the first match in the
    // folder's own order wins.
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && name != entry->d_name) {
      found = entry->d_name;
      break;
    }
  }
  closedir(folder);
  return found;
}

void PrintDefaultMissing(const char* programName, const std::string& fileName) {
  std::string reason;
  // The check runs after the load, so it may pass now although the load failed; it then has no
  // reason to give and a general one stands in.
  if (CheckRegularFile(fileName.c_str(), reason)) reason = "it could not be opened";
  std::string other = SameNameOtherCase(fileName);
  if (!other.empty()) {
    std::fprintf(stderr, "%s: %s: %s, so the page was empty; to view %s: %s %s\n", programName,
                 fileName.c_str(), reason.c_str(), PrintableName(other).c_str(), programName,
                 PrintableName(other).c_str());
  } else {
    std::fprintf(stderr, "%s: %s: %s, so the page was empty; name the file to view: %s FILE\n",
                 programName, fileName.c_str(), reason.c_str(), programName);
  }
}

}  // namespace

void PrintRunNotes(const char* programName, const std::string& fileName, bool namedOnCommandLine,
                   const HostRun& run) {
  const char* name = fileName.c_str();
  LoadShortfall shortfall = ShortfallOfLastLoad(run);
  if (shortfall.notOpened && !namedOnCommandLine) PrintDefaultMissing(programName, fileName);
  if (shortfall.cut != LoadShortfall::Cut::None) {
    std::fprintf(stderr, "%s: %s: only the first %d lines were read: %s\n", programName, name,
                 shortfall.lines,
                 shortfall.cut == LoadShortfall::Cut::TableFull ? "the viewer holds no more"
                                                                : "memory ran out");
  }
  if (shortfall.streamCut) {
    // Shifting by 20 divides by 1,048,576: a limit of 3,145,728 bytes would print as 3.
    std::fprintf(stderr, "%s: %s: only its first %u MiB were read; the rest was left unread\n",
                 programName, name, (unsigned)(MaxStreamBytes >> 20));
  }
  if (shortfall.lineFeedsOnly) {
    std::fprintf(stderr,
                 "%s: %s: the lines end in LF without CR, so it was read as one line, as DOS "
                 "reads it; without --dos each LF ends a line\n",
                 programName, name);
  }
  if (shortfall.notOpened) return;
  for (const std::string& note : {ReadingNote(run.savedText()), WideLinesNote(run.savedText())}) {
    if (!note.empty()) std::fprintf(stderr, "%s: %s: %s\n", programName, name, note.c_str());
  }
}
