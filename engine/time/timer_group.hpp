#pragma once

#include "time/timers.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace sw {

// The timers that one screen or overlay owns. It starts them on the engine's Timers and
// cancels every one still pending when the owner closes (cancelAll) or goes (destructor), so
// no timer of a closed screen acts on what the screen removed.
//
//     TimerGroup timers(engine.timers());
//     timers.after(300, [] { ... });
//     timers.cancelAll(); // the screen closes
//
// Cancelling is safe from inside one of the group's own callbacks: the running one-shot is
// already done, a running repeat stops after its current tick, and the others never fire.
// Timers started after cancelAll belong to the group again. A group that outlives its Timers
// (a game state torn down after the engine) does nothing any more.
class TimerGroup {
  public:
    explicit TimerGroup(Timers& timers) : timers_(&timers), lifetime_(timers.lifetime()) {}
    ~TimerGroup() { cancelAll(); }
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    TimerHandle after(Ms delay, std::function<void()> fn);
    TimerHandle every(Ms interval, int count, std::function<void(const TimerTick&)> fn);
    bool cancel(TimerHandle handle) { return live() && live()->cancel(handle); }
    // Cancels every pending timer of the group.
    void cancelAll();
    // How many of the group's timers will still fire.
    std::size_t pendingCount() const;

  private:
    // Drops the handles of timers that have fired or were cancelled.
    void prune();

    // Null once the Timers are gone.
    Timers* live() const { return lifetime_.expired() ? nullptr : timers_; }

    Timers* timers_;
    std::weak_ptr<const void> lifetime_;
    std::vector<TimerHandle> handles_;
};

} // namespace sw
