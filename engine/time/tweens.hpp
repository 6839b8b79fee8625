#pragma once

#include "time/clock.hpp"
#include "time/ms.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sw {

class Object;

// What a tween changes and how. Properties left empty keep their value.
//
//     engine.tweenTo(logo, {.time = 500, .y = h / 6, .alpha = 1.0f,
//                           .onComplete = [] { ... }});
struct TweenSpec {
    // Duration; 0 sets the end values at the first sample.
    Ms time = 500;
    // Waits this long before starting; the start values are read when it starts.
    Ms delay = 0;
    std::optional<float> x;
    std::optional<float> y;
    std::optional<float> width;
    std::optional<float> height;
    std::optional<float> xScale;
    std::optional<float> yScale;
    std::optional<float> rotation;
    std::optional<float> alpha;
    // Called once, right after the end values have been set. Not called for a tween that is
    // cancelled or whose object was removed.
    std::function<void()> onComplete;
};

struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(TweenHandle, TweenHandle) = default;
};

// Linear ("even speed") tweens of display object properties.
//
// A tween starts at creation time + delay, reading its start values then (at creation when
// there is no delay). Each update(t) sets every running tween's properties to
// start + (end - start) * (t - start time) / duration; at or after its end time it sets the
// end values exactly, then calls onComplete. Tweens update in creation order. A tween made
// inside update (by an onComplete) is first sampled at the next update. A tween whose object
// has been removed or destroyed ends quietly; cancelling is safe at any time.
class Tweens {
  public:
    explicit Tweens(Clock& clock) : clock_(clock) {}
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenHandle to(const std::shared_ptr<Object>& target, TweenSpec params);
    // Returns whether a running (or waiting) tween was stopped; its values stay where they are.
    bool cancel(TweenHandle handle);
    // Cancels every tween of `target`; returns how many.
    std::size_t cancelAll(const Object& target);
    bool isRunning(TweenHandle handle) const;
    std::size_t runningCount() const;

    // Samples every tween at time t (the clock's time in the frame step).
    void update(Ms t);
    // Drops finished and cancelled tweens; the frame step calls it in its clean-up phase.
    void compact();

  private:
    struct Property {
        int which = 0;
        float from = 0.0f;
        float to = 0.0f;
    };
    struct Tween {
        std::uint64_t id = 0;
        std::weak_ptr<Object> target;
        Ms start = 0;
        Ms duration = 0;
        bool started = false;
        bool done = false;
        std::vector<Property> properties;
        std::function<void()> onComplete;
    };

    void begin(Tween& tween, Object& object);

    Clock& clock_;
    std::vector<Tween> tweens_;
    std::vector<Tween> added_;
    bool updating_ = false;
    std::uint64_t nextId_ = 1;
};

} // namespace sw
