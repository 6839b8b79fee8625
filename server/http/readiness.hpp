#pragma once
// Whether the store answers in time, for GET /readyz. One probe is out at a time: every
// check made while it is out waits for that probe's answer until the probe's deadline (its
// start plus the time-out). Past the deadline checks are answered "not ready" at once, and
// a new probe starts only when the stuck one has come back, so a frozen database is never
// asked more than once.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sw::http {

class Readiness {
  public:
    using Clock = std::chrono::steady_clock;
    // Asks the store; calls its argument once, from any thread, with whether it answered.
    using Probe = std::function<void(std::function<void(bool answered)>)>;

    Readiness(Probe probe, std::chrono::milliseconds timeout);

    // Starts a probe unless one is out, and returns its deadline. `answer` is called once
    // with the probe's result when it comes back by the deadline (from the probe's thread),
    // else never: the caller answers "not ready" itself when the deadline passes. A
    // deadline already past means "not ready" now, and `answer` is dropped.
    Clock::time_point check(std::function<void(bool ready)> answer);

  private:
    struct State {
        std::mutex mutex;
        bool out = false;
        Clock::time_point deadline{};
        std::vector<std::function<void(bool)>> waiting;
    };
    static void onProbe(const std::shared_ptr<State>& state, bool answered);

    Probe probe_;
    std::chrono::milliseconds timeout_;
    // Shared with the probe's completion, which may come after this object is gone.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace sw::http
