#pragma once

#include "time/ms.hpp"

namespace sw {

// The app's clock: milliseconds since the app started. It never reads the wall clock itself;
// the frame step sets it (from SDL's clock in a window, from a virtual clock headless), and
// while timers fire it shows each timer's own due time.
class Clock {
  public:
    Ms now() const { return now_; }
    // Only the frame step and the timers move the clock.
    void set(Ms t) { now_ = t; }

  private:
    Ms now_ = 0;
};

} // namespace sw
