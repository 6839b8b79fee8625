#pragma once

#include "time/ms.hpp"

#include <cstdint>

namespace sw {

// The headless clock: frame n (from 1) happens at round(n * 1000 / 30) ms, so frames are 33 or
// 34 ms apart and 30 frames make exactly one second.
class VirtualClock {
  public:
    static Ms frameTime(std::int64_t frame);

    // Moves to the next frame and returns its time.
    Ms advance() { return frameTime(++frame_); }
    std::int64_t frame() const { return frame_; }

  private:
    std::int64_t frame_ = 0;
};

} // namespace sw
