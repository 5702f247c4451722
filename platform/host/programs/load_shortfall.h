// Why a run showed fewer lines than its file holds, from the latest load:
// the facts that every program's after-run notes give, each program in its
// own words (standard error for the viewers, the page's line for the web).
#pragma once
#include "platform/host/run/host_system.h"
#include "viewer/line_table.h"

struct LoadShortfall {
  enum class Cut { None, TableFull, HeapLow };
  Cut cut = Cut::None;
  int lines = 0;               // the lines read, where cut
  bool streamCut = false;      // a stream longer than the viewer reads
  bool lineFeedsOnly = false;  // LF without CR: read as one line, as DOS reads it
  bool notOpened = false;      // the file could not be opened
};

inline LoadShortfall ShortfallOfLastLoad(const HostRun& run) {
  LoadShortfall s;
  switch (LastLoadEnd) {
    case LoadEnd::NotLoaded:
    case LoadEnd::Reading:
      return s;  // no load, or one an error ended: the run said what it had to
    case LoadEnd::NotOpened:
      s.notOpened = true;
      return s;
    case LoadEnd::TableFull:
      s.cut = LoadShortfall::Cut::TableFull;
      break;
    case LoadEnd::HeapLow:
      s.cut = LoadShortfall::Cut::HeapLow;
      break;
    case LoadEnd::WholeFile:
      s.streamCut = run.memoryCut;
      break;
  }
  s.lines = TotalLines;
  s.lineFeedsOnly = run.readLineFeed && !run.readCarriageReturn;
  return s;
}
