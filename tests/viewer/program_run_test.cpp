/*
 * Runs the whole program on a test machine with scripted keys and checks what the user would see:
 * the screen, colours, font and cursor at each key request and after the end, with the exit code
 * and standard output. RunWhole collects these for a run with or without the file. Elapsed frames
 * show which fades took place, so a skipped closing fade is visible in the count. The last test
 * drives the console directly, because its keys must be waiting before the break is requested.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host/keys/pc_keys.h"
#include "tests/viewer/loader_fixture.h"

namespace {

// The default mode-3 DAC as the adapter sets it: 64 entries, the rest black.
std::vector<uint8_t> DefaultDac() {
  Clock clock(false);
  Machine fresh(clock);
  // Taken from a machine that has run nothing, so the expected colours follow the adapter's own
  // set-up. The 768 bytes are 256 entries of three; they are copied because the machine ends with
  // this function.
  return std::vector<uint8_t>(fresh.dac(), fresh.dac() + 768);
}

constexpr uint64_t FadeFrames = 64;

struct WholeRun {
  int exitCode;
  std::vector<Snapshot> atKeys;
  Snapshot atEnd;
  std::string standardOutput;
};

// A null file leaves the folder without QUARVEN.NFO. The end snapshot is taken after the program
// has returned, while the machine still exists.
WholeRun RunWhole(const std::string* file, const std::vector<std::string>& keys) {
  ScratchFolder folder;
  if (file) folder.Write("QUARVEN.NFO", *file);
  TestMachine t;
  WholeRun w;
  w.exitCode = t.RunProgramWithKeys(keys);
  w.atKeys = t.keySnapshots();
  w.atEnd = t.Take();
  w.standardOutput = t.run().standardOutput;
  return w;
}

}  // namespace

TEST(ProgramRun, WithAndWithoutTheFile) {
  const std::string file = "FIRST\r\nSECOND\r\n";
  for (const std::string* f : {&file, (const std::string*)nullptr}) {
    WholeRun w = RunWhole(f, {"Esc"});
    SCOPED_TRACE(f ? "with the file" : "without the file");
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_EQ(w.standardOutput, "");
    ASSERT_EQ(w.atKeys.size(), 1u);
    const Snapshot& view = w.atKeys[0];
    // Fade out, then the colours back at once and a fade-in of 64 frames that changes nothing.
    EXPECT_EQ(view.frame, 2 * FadeFrames);
    EXPECT_EQ(view.dac, DefaultDac());
    EXPECT_TRUE(view.builtinFont);
    EXPECT_EQ(view.height, 16);
    EXPECT_EQ(view.crtc9, 0x4F);
    EXPECT_EQ(view.shape, 0x2000);
    EXPECT_EQ(view.RowText(1).substr(0, 23), "QUARVEN NFO FILE VIEWER");
    EXPECT_EQ(TrimRight(view.RowText(2)), f ? "FIRST" : "");
    EXPECT_EQ(TrimRight(view.RowText(3)), f ? "SECOND" : "");
    // The load report stood on row 1 only until the header covered it.
    EXPECT_EQ(view.RowText(1).find("READ"), std::string::npos);

    const Snapshot& end = w.atEnd;
    // The closing fade adds 64 frames to the 128 counted at the key request, which makes 192.
    EXPECT_EQ(end.frame, 3 * FadeFrames);
    EXPECT_EQ(end.mode, 3);
    EXPECT_FALSE(end.builtinFont);
    EXPECT_EQ(end.dac, DefaultDac());
    EXPECT_EQ(end.shape, 0x0607);
    EXPECT_EQ(end.column, 1);
    EXPECT_EQ(end.row, 1);
    EXPECT_EQ(end.attribute, 0x07);
    // All 80 * 25 cells must be blanks (20h) in attribute 07h.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(end.cells[i], 0x0720) << i;
  }
}

// An empty argument selects QUARVEN.NFO. A named file that is missing must give an empty page and
// not fall back to the default, which is present in each case.
TEST(ProgramRun, ViewsTheFileTheCommandLineNames) {
  struct Case {
    const char* argument;
    const char* row2;
  } cases[] = {{"", "DEFAULT"}, {"sub/other.nfo", "OTHER"}, {"sub/none.nfo", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ScratchFolder folder;
    folder.Write("QUARVEN.NFO", "DEFAULT\r\n");
    mkdir("sub", 0755);
    folder.Write("sub/other.nfo", "OTHER\r\n");
    TestMachine t;
    t.run().fileArgument = c.argument;
    EXPECT_EQ(t.RunProgramWithKeys({"Esc"}), 0);
    ASSERT_EQ(t.keySnapshots().size(), 1u);
    EXPECT_EQ(TrimRight(t.keySnapshots()[0].RowText(2)), c.row2);
  }
}

TEST(ProgramRun, BreakEndsWithCaretCAnd255WithoutTheClosingSteps) {
  const std::string file = "ONE\r\n";
  WholeRun w = RunWhole(&file, {"Down", "Break"});
  EXPECT_EQ(w.exitCode, 255);
  EXPECT_EQ(w.standardOutput, "");
  // The last screen stays: built-in font, no cursor, ^C where the cursor stood.
  EXPECT_TRUE(w.atEnd.builtinFont);
  EXPECT_EQ(w.atEnd.shape, 0x2000);
  // The page left the cursor at column 1 of the empty row 24.
  EXPECT_EQ(w.atEnd.RowText(24).substr(0, 3), "^C ");
  EXPECT_EQ(w.atEnd.row, 25);
  EXPECT_EQ(w.atEnd.column, 1);
  // Still 128 frames, as at the first key request: the break must skip the closing fade.
  EXPECT_EQ(w.atEnd.frame, 2 * FadeFrames);
}

TEST(ProgramRun, KeysTypedAheadOfABreakAreDropped) {
  ScratchFolder folder;
  TestMachine t;
  int code = t.RunProcedure([&] {
    StartRunTime();
    StartConsole();
    for (uint16_t key : {PcKey::Esc, PcKey::Down, PcKey::End}) t.machine().PushKey(key);
    BreakRequested = 1;
    // The write gives the console its chance to act on the break, which ends the run here. No key
    // is ever requested, so there are no key snapshots.
    WriteNewLine();
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(t.machine().keysWaiting(), 0);
  EXPECT_TRUE(t.keySnapshots().empty());
}
