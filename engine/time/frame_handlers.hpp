#pragma once

#include "time/ms.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sw {

// What a per-frame handler receives.
struct FrameEvent {
    // The frame's time (the clock's value).
    Ms time = 0;
    // Time since the previous frame.
    Ms delta = 0;
    // 1 for the first frame step.
    std::int64_t frame = 0;
};

struct FrameHandlerId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(FrameHandlerId, FrameHandlerId) = default;
};

// Handlers called once per frame step, in the order they were added.
// Removing a handler (even itself, from inside its call) takes effect at once: a removed
// handler is not called again, also not later in the same frame. A handler added during a
// frame runs from the next frame on. Removed entries are dropped in the step's clean-up phase.
class FrameHandlers {
  public:
    FrameHandlerId add(std::function<void(const FrameEvent&)> fn);
    // Returns whether the handler was present.
    bool remove(FrameHandlerId id);
    bool contains(FrameHandlerId id) const;
    std::size_t size() const;

    void runAll(const FrameEvent& event);
    // Drops removed entries; the frame step calls it in its clean-up phase.
    void compact();

  private:
    struct Entry {
        std::uint64_t id = 0;
        bool removed = false;
        std::function<void(const FrameEvent&)> fn;
    };
    std::vector<Entry> entries_;
    // Handlers added while runAll runs; they join entries_ when it ends.
    std::vector<Entry> added_;
    std::uint64_t nextId_ = 1;
    bool running_ = false;
};

} // namespace sw
