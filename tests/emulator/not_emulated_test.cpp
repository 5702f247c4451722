// A call the emulated PC does not emulate ends the run with a message that
// names it, instead of an answer made up.
#include <gtest/gtest.h>

#include "platform/hardware.h"
#include "platform/video_bios.h"
#include "tests/support/test_machine.h"

// EXPECT_DEATH runs its statement in a child process, so an abort there leaves the loop running,
// and each case builds its own machine. A call that returns fails the test.
TEST(NotEmulatedDeathTest, UnknownCallsAbortNamingTheCall) {
  struct Call {
    uint8_t vector;
    // The function number is in the high byte and its argument or subfunction in the low byte:
    // 0501h is function 05h with page 01h.
    uint16_t ax;
    // Matched as a regular expression against the child's standard error; it may appear anywhere
    // in it.
    const char* message;
  } calls[] = {
      {0x21, 0x4C00, "INT 21h is not emulated"},
      {VideoService, 0x1300, "INT 10h function 13h is not emulated"},
      {VideoService, 0x0013, "INT 10h function 00h for video mode 13h is not emulated"},
      {VideoService, 0x0501, "INT 10h function 05h for display page 01h is not emulated"},
      {VideoService, 0x0E41, "INT 10h function 0Eh for character 41h is not emulated"},
      {VideoService, 0x1130, "INT 10h function 11h, subfunction 30h is not emulated"},
      {KeyboardService, 0x0200, "INT 16h function 02h is not emulated"},
      {SystemService, 0x8800, "INT 15h function 88h is not emulated"},
  };
  for (const Call& c : calls) {
    EXPECT_DEATH(
        {
          TestMachine t;
          Registers r = {};
          r.ax = c.ax;
          t.RunProcedure([&] { CallInterrupt(c.vector, r); });
        },
        c.message)
        << c.message;
  }
}

// The ports are reached on the machine directly, without RunProcedure.
TEST(NotEmulatedDeathTest, UnknownPortsAbortNamingThePort) {
  EXPECT_DEATH(
      {
        TestMachine t;
        t.machine().ReadPort(0x3C0);
      },
      "a read of port 3C0h is not emulated");
  EXPECT_DEATH(
      {
        TestMachine t;
        t.machine().WritePort(0x60, 0);
      },
      "a write to port 60h is not emulated");
}
