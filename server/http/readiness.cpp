#include "http/readiness.hpp"

namespace sw::http {

Readiness::Readiness(Probe probe, std::chrono::milliseconds timeout)
    : probe_(std::move(probe)), timeout_(timeout) {}

Readiness::Clock::time_point Readiness::check(std::function<void(bool)> answer) {
    Clock::time_point deadline;
    {
        std::lock_guard lock(state_->mutex);
        const auto now = Clock::now();
        if (state_->out) {
            if (now < state_->deadline) state_->waiting.push_back(std::move(answer));
            return state_->deadline;
        }
        state_->out = true;
        state_->deadline = deadline = now + timeout_;
        state_->waiting.push_back(std::move(answer));
    }
    // Outside the lock: a store that has stopped answers at once, on this thread.
    probe_([state = state_](bool answered) { onProbe(state, answered); });
    return deadline;
}

void Readiness::onProbe(const std::shared_ptr<State>& state, bool answered) {
    std::vector<std::function<void(bool)>> waiting;
    bool inTime = false;
    {
        std::lock_guard lock(state->mutex);
        state->out = false;
        inTime = Clock::now() <= state->deadline;
        waiting.swap(state->waiting);
    }
    // Those past the deadline have been answered "not ready" by their callers already.
    if (!inTime) return;
    for (auto& w : waiting)
        if (w) w(answered);
}

} // namespace sw::http
