// ANSI art paged as the pager pages lines: the same keys and bounds, each
// canvas row on its screen row in its own attributes, the program's header
// and page attribute kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host/programs/art_file.h"
#include "platform/run_time.h"
#include "tests/support/test_machine.h"
#include "viewer/pager.h"

namespace {

// Rows "ROW n" in colours that change with n, 30 rows.
std::string ColouredRows(int rows) {
  std::string bytes = "\x1b[2J";
  for (int n = 1; n <= rows; ++n) {
    bytes += "\x1b[" + std::to_string(30 + n % 8) + ";" + std::to_string(40 + (n / 8) % 8) +
             "mROW " + std::to_string(n) + "\x1b[0m\r\n";
  }
  return bytes;
}

struct Paged {
  int exitCode;
  std::vector<Snapshot> pages;
  ArtFile art;
};

void ViewArt(const std::string& bytes, const std::vector<std::string>& keys, Paged& paged,
             const char* name = "QUARVEN.NFO") {
  ScratchFolder folder;
  folder.Write(name, bytes);
  TestMachine t;
  t.run().fileArgument = name;
  t.run().reading = FileReading::AsSaved;
  ArtForRun forRun(t.run(), paged.art);
  paged.exitCode = t.RunProgramWithKeys(keys);
  paged.pages = t.keySnapshots();
  EXPECT_EQ(PageArt.canvas, &paged.art.canvas);
}

// The canvas row on screen row 2, from its text.
int RowOnRow2(const Snapshot& s) {
  std::string text = s.RowText(2);
  return text.rfind("ROW ", 0) == 0 ? std::stoi(text.substr(4)) : 0;
}

TEST(ArtPaging, KeysMoveTheCanvasAsTheyMoveLines) {
  Paged p;
  ViewArt(ColouredRows(100), {"Down", "Down", "Down", "PgDn", "End", "PgUp", "Home", "Esc"}, p);
  ASSERT_TRUE(p.art.shown());
  EXPECT_EQ(p.exitCode, 0);
  std::vector<int> tops;
  for (const Snapshot& s : p.pages) tops.push_back(RowOnRow2(s));
  EXPECT_EQ(tops, (std::vector<int>{1, 2, 3, 4, 27, 78, 55, 1}));
  EXPECT_EQ(PageArt.canvas, nullptr);  // the pager has its lines back after the run
}

TEST(ArtPaging, RowsKeepTheirAttributesAndTheScreenStaysTheProgramsOwn) {
  Paged p;
  ViewArt(ColouredRows(30), {"Down", "Esc"}, p);
  const Snapshot& s = p.pages[1];
  EXPECT_EQ(s.RowText(1).substr(0, 23), "QUARVEN NFO FILE VIEWER");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.AttributeAt(c, 1), 0x40);
  for (int r = 2; r <= 24; ++r) {
    const uint16_t* row = CanvasRow(p.art.canvas, r - 2 + 1);
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(s.cells[(size_t)(r - 1) * 80 + (size_t)(c - 1)], row[c - 1]) << r << "," << c;
    }
  }
  // The canvas's blank cells are its own (07h); row 25 is the page's.
  EXPECT_EQ(s.AttributeAt(80, 2), 0x07);
  EXPECT_EQ(s.AttributeAt(1, 25), 0x08);
}

TEST(ArtPaging, ANarrowCanvasLeavesTheRestOfTheRowToThePage) {
  // SAUCE-less art is 80 wide; a canvas of 10 is drawn 10 cells a row.
  std::vector<uint16_t> cells(5 * CanvasColumns);
  AnsiCanvas canvas;
  StartCanvas(canvas, cells.data(), 5, 10);
  const std::string text = "\x1b[44mABCDEFGHIJKLMNO";
  DrawAnsi(canvas, (const uint8_t*)text.data(), (uint32_t)text.size());
  TestMachine t;
  t.QueueKeys({"Esc"});
  PageArt = {&canvas, false};
  t.RunProcedure([] {
    StartRunTime();
    StartConsole();
    ViewLines(MakeString("A.ANS"));
  });
  PageArt = {};
  Snapshot s = t.Take();
  EXPECT_EQ(s.RowText(2).substr(0, 11), "ABCDEFGHIJ ");
  EXPECT_EQ(s.AttributeAt(10, 2), 0x17);
  EXPECT_EQ(s.AttributeAt(11, 2), 0x08);
  EXPECT_EQ(s.RowText(3).substr(0, 5), "KLMNO");
}

TEST(ArtPaging, IceColoursSwitchBlinkingOffThroughTheBios) {
  for (bool ice : {false, true}) {
    std::vector<uint16_t> cells(CanvasColumns);
    AnsiCanvas canvas;
    StartCanvas(canvas, cells.data(), 1, 80);
    TestMachine t;
    t.QueueKeys({"Esc"});
    PageArt = {&canvas, ice};
    t.RunProcedure([] {
      StartRunTime();
      StartConsole();
      ViewLines(MakeString("A.ANS"));
    });
    PageArt = {};
    EXPECT_EQ(t.machine().blinkEnabled(), !ice);
  }
}

TEST(ArtPaging, DosReadingShowsTheBytes) {
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", "\x1b[31mRED\r\n");
  TestMachine t;
  ArtFile art;
  t.run().reading = FileReading::Dos;
  ArtForRun forRun(t.run(), art);
  t.RunProgramWithKeys({"Esc"});
  EXPECT_FALSE(art.shown());
  EXPECT_EQ(t.keySnapshots()[0].RowText(2).substr(0, 8), "\x1b[31mRED");
}

}  // namespace
