/*
 * Checks the notes PrintRunNotes writes to standard error about how a load ended. Nothing is
 * loaded here: each case sets LastLoadEnd and, where a count matters, TotalLines, fills a fresh
 * HostRun and compares the captured output with the whole expected text. The globals are reset at
 * the end of each test, or later tests in the same process would start with the last case's
 * values.
 */
#include "platform/host/programs/run_notes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_machine.h"
#include "viewer/line_table.h"

TEST(RunNotes, OneLineForEachThatApplies) {
  // Two cases expect this note: one alone, one after the note on memory, which comes first. LF
  // without CR is not enough for it: the cases where no load ran or an error ended the load have
  // the same two flags and expect nothing.
  const std::string lfNote =
      "quarven: f.nfo: the lines end in LF without CR, so it was read as one line, as DOS reads "
      "it; without --dos each LF ends a line\n";
  struct Case {
    const char* what;
    LoadEnd end;
    int16_t lines;
    bool carriageReturn, lineFeed;
    std::string notes;
    bool streamCut = false;
  } cases[] = {
      {"whole file", LoadEnd::WholeFile, 5, true, true, ""},
      {"no load ran", LoadEnd::NotLoaded, 0, false, true, ""},
      {"a named file not opened: said before the run", LoadEnd::NotOpened, 0, false, false, ""},
      {"a run-time error ended the load: its report says it", LoadEnd::Reading, 3, false, true, ""},
      {"table full", LoadEnd::TableFull, MaxLines, true, true,
       "quarven: f.nfo: only the first 10000 lines were read: the viewer holds no more\n"},
      {"memory", LoadEnd::HeapLow, 812, true, true,
       "quarven: f.nfo: only the first 812 lines were read: memory ran out\n"},
      {"LF only", LoadEnd::WholeFile, 1, false, true, lfNote},
      {"CR only", LoadEnd::WholeFile, 3, true, false, ""},
      {"LF only and memory", LoadEnd::HeapLow, 0, false, true,
       "quarven: f.nfo: only the first 0 lines were read: memory ran out\n" + lfNote},
      {"a stream longer than is read", LoadEnd::WholeFile, 40, true, true,
       "quarven: f.nfo: only its first 64 MiB were read; the rest was left unread\n", true},
      {"a stream cut, and the table full first: the table says it", LoadEnd::TableFull, MaxLines,
       true, true,
       "quarven: f.nfo: only the first 10000 lines were read: the viewer holds no more\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastLoadEnd = c.end;
    TotalLines = c.lines;
    HostRun run;
    run.readCarriageReturn = c.carriageReturn;
    run.readLineFeed = c.lineFeed;
    run.memoryCut = c.streamCut;
    // Capturing starts just before the call and ends in GetCapturedStderr, so each case is
    // compared with its own output alone.
    testing::internal::CaptureStderr();
    PrintRunNotes("quarven", "f.nfo", true, run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.notes);
  }
  ResetProgramGlobals();
}

// Without FILE, a QUARVEN.NFO that could not be opened left the page empty:
// the note says why, and names a file of the same name in other case.
TEST(RunNotes, DefaultFileNotOpened) {
  struct Case {
    const char* present;  // a file or folder in the current folder, or none
    bool folder;
    const char* note;
  } cases[] = {
      {nullptr, false,
       "quarven: QUARVEN.NFO: no such file, so the page was empty; name the file to view: "
       "quarven FILE\n"},
      {"quarven.nfo", false,
       "quarven: QUARVEN.NFO: no such file, so the page was empty; to view quarven.nfo: quarven "
       "quarven.nfo\n"},
      {"QUARVEN.NFO", true,
       "quarven: QUARVEN.NFO: a folder, not a file, so the page was empty; name the file to view: "
       "quarven FILE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present ? c.present : "nothing");
    // A new scratch folder for each case keeps the quarven.nfo of the second out of the third.
    ScratchFolder folder;
    if (c.present && c.folder) mkdir(c.present, 0755);
    if (c.present && !c.folder) folder.Write(c.present, "A\r\n");
    LastLoadEnd = LoadEnd::NotOpened;
    HostRun run;
    testing::internal::CaptureStderr();
    // The false says that no file was named. With true, the same load end gives no note, as the
    // third case of the test above expects.
    PrintRunNotes("quarven", "QUARVEN.NFO", false, run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.note);
  }
  ResetProgramGlobals();
}
