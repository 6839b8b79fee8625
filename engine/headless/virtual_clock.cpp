#include "headless/virtual_clock.hpp"

namespace sw {

// round(n * 1000 / 30) in whole numbers: n * 100 / 3, halves rounded up (there are none).
Ms VirtualClock::frameTime(std::int64_t frame) {
    return (frame * 1000 + 15) / 30;
}

} // namespace sw
