/*
 * Forwards timer starts to the shared Timers and remembers the returned handles, which cancelAll
 * later uses to stop them. The Timers are reached only after a live() check, so once they are gone
 * a start returns an empty handle and the count is 0.
 */
#include "time/timer_group.hpp"

#include <algorithm>

namespace sw {

TimerHandle TimerGroup::after(Ms delay, std::function<void()> fn) {
    if (!live()) return {};
    // Without this the list would keep a handle for each finished one-shot.
    prune();
    const TimerHandle handle = timers_->after(delay, std::move(fn));
    handles_.push_back(handle);
    return handle;
}

TimerHandle TimerGroup::every(Ms interval, int count, std::function<void(const TimerTick&)> fn) {
    if (!live()) return {};
    prune();
    const TimerHandle handle = timers_->every(interval, count, std::move(fn));
    handles_.push_back(handle);
    return handle;
}

void TimerGroup::cancelAll() {
    // A callback cancelled here may start new timers of this group only after we return, so
    // the list is taken whole first.
    std::vector<TimerHandle> handles;
    // The swap empties the list even when the Timers are already gone.
    handles.swap(handles_);
    Timers* timers = live();
    if (!timers) return;
    for (const TimerHandle handle : handles)
        timers->cancel(handle);
}

std::size_t TimerGroup::pendingCount() const {
    if (!live()) return 0;
    return static_cast<std::size_t>(
        std::count_if(handles_.begin(), handles_.end(),
                      [this](TimerHandle handle) { return timers_->isPending(handle); }));
}

void TimerGroup::prune() {
    if (!live()) return;
    std::erase_if(handles_, [this](TimerHandle handle) { return !timers_->isPending(handle); });
}

} // namespace sw
