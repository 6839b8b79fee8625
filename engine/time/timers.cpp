#include "time/timers.hpp"

#include <algorithm>

namespace sw {

TimerHandle Timers::after(Ms delay, std::function<void()> fn) {
    Timer t;
    t.once = std::move(fn);
    return add(delay, std::move(t));
}

TimerHandle Timers::every(Ms interval, int count, std::function<void(const TimerTick&)> fn) {
    Timer t;
    t.repeating = true;
    t.interval = std::max<Ms>(interval, 1);
    t.count = std::max(count, 0);
    t.tick = std::move(fn);
    return add(t.interval, std::move(t));
}

TimerHandle Timers::add(Ms delay, Timer timer) {
    const std::uint64_t id = nextId_++;
    const Key key{clock_.now() + std::max<Ms>(delay, 1), id};
    timers_.emplace(id, std::make_pair(key, std::move(timer)));
    queue_.emplace(key, id);
    return TimerHandle{id};
}

bool Timers::cancel(TimerHandle handle) {
    auto it = timers_.find(handle.id);
    if (it == timers_.end() || it->second.second.cancelled) return false;
    Timer& timer = it->second.second;
    timer.cancelled = true;
    const bool wasQueued = queue_.erase(it->second.first) != 0;
    // A timer whose callback is running is erased by advanceTo when the callback returns.
    if (wasQueued) timers_.erase(it);
    return true;
}

bool Timers::isPending(TimerHandle handle) const {
    auto it = timers_.find(handle.id);
    return it != timers_.end() && !it->second.second.cancelled &&
           queue_.count(it->second.first) != 0;
}

std::size_t Timers::pendingCount() const {
    return queue_.size();
}

void Timers::cancelAll() {
    queue_.clear();
    // Safe from inside a callback: advanceTo holds the running callback itself.
    timers_.clear();
}

void Timers::advanceTo(Ms t1) {
    if (t1 < clock_.now()) return;
    while (!queue_.empty() && queue_.begin()->first.due <= t1) {
        const auto [key, id] = *queue_.begin();
        queue_.erase(queue_.begin());
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;

        clock_.set(key.due);
        Timer& timer = it->second.second;
        ++timer.fired;
        if (!timer.repeating) {
            // A one-shot timer is finished before its callback runs, so the callback may
            // cancel it (a no-op) or anything else.
            const std::function<void()> fn = std::move(timer.once);
            timers_.erase(it);
            fn();
            continue;
        }

        // Hold the callback here while it runs, so cancel() or cancelAll() inside it cannot
        // destroy it.
        const std::function<void(const TimerTick&)> fn = std::move(timer.tick);
        fn(TimerTick{timer.fired, TimerHandle{id}, key.due});

        it = timers_.find(id);
        if (it == timers_.end()) continue;
        Timer& after = it->second.second;
        const bool again = !after.cancelled && (after.count == 0 || after.fired < after.count);
        if (!again) {
            timers_.erase(it);
            continue;
        }
        // Re-arm from the scheduled time, not from when it ran: no drift. The creation
        // sequence stays, so ties keep their order.
        after.tick = fn;
        const Key next{key.due + after.interval, key.seq};
        it->second.first = next;
        queue_.emplace(next, id);
    }
    clock_.set(t1);
}

} // namespace sw
