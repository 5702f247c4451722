/*
 * Runs the whole program in an empty folder, where one Esc must end it with exit code 0.
 */
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

TEST(WholeRun, NoFileEndsNormally) {
  ScratchFolder folder;
  TestMachine t;
  EXPECT_EQ(t.RunProgramWithKeys({"Esc"}), 0);
}
