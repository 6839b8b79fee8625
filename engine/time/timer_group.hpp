#pragma once

#include "time/timers.hpp"

#include <functional>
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
// Timers started after cancelAll belong to the group again. The Timers must outlive the group.
class TimerGroup {
  public:
    explicit TimerGroup(Timers& timers) : timers_(&timers) {}
    ~TimerGroup() { cancelAll(); }
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    TimerHandle after(Ms delay, std::function<void()> fn);
    TimerHandle every(Ms interval, int count, std::function<void(const TimerTick&)> fn);
    bool cancel(TimerHandle handle) { return timers_->cancel(handle); }
    // Cancels every pending timer of the group.
    void cancelAll();
    // How many of the group's timers will still fire.
    std::size_t pendingCount() const;

  private:
    // Drops the handles of timers that have fired or were cancelled.
    void prune();

    Timers* timers_;
    std::vector<TimerHandle> handles_;
};

} // namespace sw
