#include "platform/host/programs/run_notes.h"

#include <gtest/gtest.h>

#include "viewer/line_table.h"

TEST(RunNotes, OneLineForEachThatApplies) {
  const std::string lfNote =
      "quarven: f.nfo: the lines end in LF without CR, so it was read as one line, as DOS reads "
      "it; unix2dos converts it\n";
  struct Case {
    const char* what;
    LoadEnd end;
    int16_t lines;
    bool carriageReturn, lineFeed;
    std::string notes;
  } cases[] = {
      {"whole file", LoadEnd::WholeFile, 5, true, true, ""},
      {"not opened: nothing to say", LoadEnd::NotOpened, 0, false, true, ""},
      {"table full", LoadEnd::TableFull, MaxLines, true, true,
       "quarven: f.nfo: only the first 10000 lines were read: the viewer holds no more\n"},
      {"memory", LoadEnd::HeapLow, 812, true, true,
       "quarven: f.nfo: only the first 812 lines were read: memory ran out\n"},
      {"LF only", LoadEnd::WholeFile, 1, false, true, lfNote},
      {"CR only", LoadEnd::WholeFile, 3, true, false, ""},
      {"LF only and memory", LoadEnd::HeapLow, 0, false, true,
       "quarven: f.nfo: only the first 0 lines were read: memory ran out\n" + lfNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastLoadEnd = c.end;
    TotalLines = c.lines;
    HostRun run;
    run.readCarriageReturn = c.carriageReturn;
    run.readLineFeed = c.lineFeed;
    testing::internal::CaptureStderr();
    PrintRunNotes("quarven", "f.nfo", run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.notes);
  }
  LastLoadEnd = LoadEnd::NotOpened;
  TotalLines = 0;
}
