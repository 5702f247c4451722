#include "platform/host/stop/stop_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/hardware.h"
#include "platform/pc_numbers.h"
#include "platform/run_time.h"
#include "tests/viewer/loader_fixture.h"

namespace {

constexpr uint64_t FadeFrames = 64;
constexpr uint64_t Never = UINT64_MAX;

// Requests a stop, as a signal handler does, when the machine waits in a
// given frame or at the nth key request.
class StopAt : public ScriptDisplay {
 public:
  StopAt(uint64_t frame, size_t keyRequest) : frame_(frame), keyRequest_(keyRequest) {}

  void Present(Machine& machine, KeyPath&) override {
    if (machine.frame() >= frame_ && !StopRequested()) Request(machine);
  }
  void WaitForKeys(Machine& machine, KeyPath& keys) override {
    if (++keyRequests_ == keyRequest_) {
      Request(machine);
      return;
    }
    ScriptDisplay::WaitForKeys(machine, keys);
  }
  uint64_t requestedAt() const { return requestedAt_; }

 private:
  void Request(Machine& machine) {
    requestedAt_ = machine.frame();
    RequestStop();
  }
  uint64_t frame_;
  size_t keyRequest_, keyRequests_ = 0;
  uint64_t requestedAt_ = Never;
};

// A stop request ends the run where it stands: no further frame of a fade,
// no further key, exit code 255, ^C where the cursor stood, no report.
TEST(StopRequest, EndsTheRunAtOnceAtEveryStage) {
  struct Case {
    const char* stage;
    uint64_t frame;
    size_t keyRequest;
    const char* keys;
    int caretRow;  // where ^C lands
  } cases[] = {
      {"the first fade", 10, 0, "Esc", 1},
      {"the pause after the colours come back", FadeFrames + 30, 0, "Esc", 1},
      {"the key wait", Never, 2, "Down", 24},
      {"the closing fade", 2 * FadeFrames + 20, 0, "Esc", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    ScratchFolder folder;
    folder.Write("QUARVEN.NFO", "ONE\r\nTWO\r\n");
    StopAt stop(c.frame, c.keyRequest);
    TestMachine t(DefaultHeapBytes, &stop);
    EXPECT_EQ(t.RunProgramWithKeys({c.keys}), 255);
    Snapshot end = t.Take();
    ASSERT_NE(stop.requestedAt(), Never);
    EXPECT_EQ(end.frame, stop.requestedAt());
    EXPECT_EQ(end.RowText(c.caretRow).substr(0, 2), "^C");
    EXPECT_EQ(end.column, 1);
    EXPECT_EQ(end.row, c.caretRow + 1);
    EXPECT_EQ(t.run().standardOutput, "");
    EXPECT_TRUE(end.builtinFont || c.frame < FadeFrames);
  }
}

// A request made before the program can take it waits for the console's
// start; one made while the file loads ends the run at the next file call.
TEST(StopRequest, WaitsForTheStartAndEndsTheLoad) {
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", "ONE\r\nTWO\r\n");
  {
    StopAt stop(Never, 0);
    TestMachine t(DefaultHeapBytes, &stop);
    RequestStop();
    EXPECT_EQ(t.RunProgramWithKeys({"Esc"}), 255);
    Snapshot end = t.Take();
    EXPECT_EQ(end.frame, 0u);
    EXPECT_EQ(end.RowText(1).substr(0, 2), "^C");
  }
  {
    TestMachine t;
    int code = t.RunProcedure([&] {
      StartRunTime();
      StartConsole();
      ClearWindow();
      RequestStop();
      LoadLines(MakeString("QUARVEN.NFO"));
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(TotalLines, 0);
    EXPECT_EQ(t.Take().RowText(1).substr(0, 2), "^C");
  }
  ClearStopRequest();
}

// After the run, a request has no run to end: the machine goes on.
TEST(StopRequest, AfterTheRunNothingIsEnded) {
  TestMachine t;
  EXPECT_EQ(t.RunProcedure([] {
    StartRunTime();
    StartConsole();
  }),
            -1);
  RequestStop();
  Registers r = {};
  r.ax = 0x0300;  // the cursor's place, of the video BIOS
  t.machine().Interrupt(VideoService, r);
  EXPECT_EQ(r.dx, 0x0000);
  ClearStopRequest();
}

// The last row: the echo's line feed scrolls the screen up a row.
TEST(StopRequest, TheEchoScrollsOnTheLastRow) {
  ScratchFolder folder;
  TestMachine t;
  int code = t.RunProcedure([&] {
    StartRunTime();
    StartConsole();
    TextAttribute = 0x1E;
    ClearWindow();
    MoveCursor(1, 25);
    const uint8_t text[] = {'L', 'A', 'S', 'T'};
    WriteText(text, 4);
    RequestStop();
    WriteNewLine();
  });
  EXPECT_EQ(code, 255);
  Snapshot end = t.Take();
  EXPECT_EQ(end.RowText(24).substr(0, 7), "LAST^C ");
  EXPECT_EQ(end.RowText(25), std::string(80, ' '));
  EXPECT_EQ(end.AttributeAt(5, 24), 0x1E);
  EXPECT_EQ(end.AttributeAt(1, 25), 0x1E);
  EXPECT_EQ(end.row, 25);
  EXPECT_EQ(end.column, 1);
  ClearStopRequest();
}

}  // namespace
