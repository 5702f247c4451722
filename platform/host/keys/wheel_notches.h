// The mouse wheel as keys: one notch is one Up or Down, as the cursor keys
// scroll the page a line. A touchpad's fine steps add up to whole notches;
// a turn the other way starts afresh, so that no part of the last one
// lingers.
#pragma once

class WheelNotches {
 public:
  // Adds a scroll of delta notches (positive: away from the user, up) and
  // returns the whole notches it completes, signed; the rest is kept.
  int Take(float delta) {
    if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
    rest_ += delta;
    int whole = (int)rest_;  // toward zero
    rest_ -= (float)whole;
    return whole;
  }

 private:
  float rest_ = 0;
};
