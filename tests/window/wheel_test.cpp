/*
 * Feeds series of wheel deltas to WheelNotches and checks how many whole notches each Take
 * returns, with fractions held over between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/keys/wheel_notches.h"

namespace {

TEST(WheelNotches, WholeNotchesPassAndFineStepsAddUp) {
  struct Case {
    const char* what;
    std::vector<float> deltas;
    std::vector<int> notches;  // what each delta completes
  } cases[] = {
      {"a mouse's notches, each one", {-1, -1, -1}, {-1, -1, -1}},
      {"up", {1, 2}, {1, 2}},
      {"a touchpad's quarters: a notch every four",
       {-0.25f, -0.25f, -0.25f, -0.25f, -0.25f},
       {0, 0, 0, -1, 0}},
      {"a step and a half leaves a half", {1.5f, 0.5f}, {1, 1}},
      {"turned back: the part of the other way is dropped", {0.75f, -0.5f, -0.5f}, {0, 0, -1}},
      {"nothing", {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Each case has its own WheelNotches, as a fraction left over would count towards the next
    // case's first delta.
    WheelNotches wheel;
    std::vector<int> got;
    for (float delta : c.deltas) got.push_back(wheel.Take(delta));
    EXPECT_EQ(got, c.notches) << c.what;
  }
}

}  // namespace
