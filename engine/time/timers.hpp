#pragma once

#include "time/clock.hpp"
#include "time/ms.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace sw {

// Names one timer. A default handle names none; cancelling it does nothing.
struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(TimerHandle, TimerHandle) = default;
};

// What a repeating timer's callback receives.
struct TimerTick {
    // 1 for the first tick, 2 for the second, ...
    int count = 0;
    // The timer's own handle, so a tick can cancel the timer that runs it.
    TimerHandle handle;
    // The tick's due time; the clock shows the same value during the callback.
    Ms time = 0;
};

// One-shot and repeating timers driven by the frame step.
//
// Firing policy (pinned by tests):
// - A timer is due at creation time + delay; a repeating timer re-arms at its previous due
//   time + interval, so it never drifts however late a frame runs.
// - advanceTo(t1) fires every timer due at or before t1, in order of (due time, creation
//   order), and sets the clock to each timer's due time before calling it. A repeating 10 ms
//   timer therefore fires 3 or 4 times in one 33 ms frame, each call seeing its own time, and
//   a timer created inside a callback counts from that callback's due time (and fires in the
//   same advance if it falls due by t1). After advanceTo the clock shows t1.
// - Delays and intervals below 1 ms count as 1 ms, so an advance always ends.
// - cancel() is safe anywhere, also from the timer's own callback (a repeating timer then
//   stops after the current tick) and from another timer's callback in the same advance.
class Timers {
  public:
    explicit Timers(Clock& clock) : clock_(clock) {}
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Calls `fn` once, `delay` ms from now.
    TimerHandle after(Ms delay, std::function<void()> fn);
    // Calls `fn` every `interval` ms, `count` times (0 = without end); the first call is
    // `interval` ms from now.
    TimerHandle every(Ms interval, int count, std::function<void(const TimerTick&)> fn);
    // Returns whether a pending timer was stopped; false for a finished, cancelled or unknown
    // one.
    bool cancel(TimerHandle handle);
    // Whether the timer will still fire.
    bool isPending(TimerHandle handle) const;
    std::size_t pendingCount() const;
    // Cancels every timer (used when the app stops).
    void cancelAll();
    // Expires when these timers are destroyed, so an owner that may outlive them (a screen's
    // TimerGroup in a game state torn down after the engine) can tell.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

    // Fires all timers due at or before t1 (see the policy above), then sets the clock to t1.
    // A t1 before the clock's time fires nothing and leaves the clock.
    void advanceTo(Ms t1);

  private:
    struct Timer {
        Ms interval = 0;
        int count = 0; // 0 = without end
        int fired = 0;
        bool repeating = false;
        bool cancelled = false;
        std::function<void()> once;
        std::function<void(const TimerTick&)> tick;
    };
    // Orders due timers: due time first, then creation sequence.
    struct Key {
        Ms due = 0;
        std::uint64_t seq = 0;
        friend constexpr auto operator<=>(const Key&, const Key&) = default;
    };

    TimerHandle add(Ms delay, Timer timer);

    Clock& clock_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
    // Due order -> timer id; a timer is in `queue_` exactly while it is pending.
    std::map<Key, std::uint64_t> queue_;
    // Timer id -> state and the key under which it waits. Node-based, so an entry stays put
    // while its callback runs and adds timers.
    std::unordered_map<std::uint64_t, std::pair<Key, Timer>> timers_;
    std::uint64_t nextId_ = 1;
};

} // namespace sw
