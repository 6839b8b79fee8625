// The timers' firing policy, driven by plain frame steps of an Engine.
#include "app/engine.hpp"
#include "time/timer_group.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The frame times of a 30 fps run: 33, 67, 100, 133, ...
sw::Ms frameAt(int n) {
    // Adding 15, half the divisor, rounds to the nearest millisecond: 1015 / 30 gives 33, 2015 /
    // 30 gives 67 and 3015 / 30 gives 100. Each time is worked out from n and not from the frame
    // before, so rounding errors do not add up.
    return (static_cast<sw::Ms>(n) * 1000 + 15) / 30;
}

TEST(Timers, RepeatingTenMsTimerFiresThreeOrFourTimesPerFrameEachAtItsOwnTime) {
    sw::Engine engine;
    std::vector<std::pair<int, sw::Ms>> ticks; // (count, clock seen)
    std::vector<sw::Ms> tickTimes;
    // The interval is 10 ms, and a count of 0 means that the timer repeats without a limit.
    engine.every(10, 0, [&](const sw::TimerTick& t) {
        ticks.emplace_back(t.count, engine.now());
        tickTimes.push_back(t.time);
    });
    std::vector<std::size_t> perFrame;
    for (int n = 1; n <= 3; ++n) {
        const std::size_t before = ticks.size();
        engine.step(frameAt(n));
        perFrame.push_back(ticks.size() - before);
    }
    // The ticks at 10, 20 and 30 fall in the first frame, 40 to 60 in the second and 70 to 100 in
    // the third. A tick due exactly at the frame time, here 100, still belongs to that frame.
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{3, 3, 4})); // 33, 67, 100
    ASSERT_EQ(ticks.size(), 10u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].first, static_cast<int>(i) + 1);
        // During a callback the clock shows the due time of the tick: the third one sees 30,
        // although the frame is at 33.
        EXPECT_EQ(ticks[i].second, static_cast<sw::Ms>(10 * (i + 1)));
        EXPECT_EQ(tickTimes[i], ticks[i].second);
    }
    EXPECT_EQ(engine.now(), 100); // after the timers the clock shows the frame time
}

TEST(Timers, FireInDueTimeThenCreationOrder) {
    sw::Engine engine;
    std::vector<std::string> fired;
    engine.after(20, [&] { fired.push_back("a@20"); });
    engine.after(10, [&] { fired.push_back("b@10"); });
    engine.after(20, [&] { fired.push_back("c@20"); });
    engine.every(10, 2, [&](const sw::TimerTick& t) {
        fired.push_back("r" + std::to_string(t.count) + "@" + std::to_string(t.time));
    });
    engine.step(33);
    // At 10 the one-shot comes before the repeating timer, and at 20 both one-shots do, because
    // the repeating timer was made last.
    EXPECT_EQ(fired, (std::vector<std::string>{"b@10", "r1@10", "a@20", "c@20", "r2@20"}));
}

TEST(Timers, RepeatsRearmAtScheduledPlusIntervalEvenAfterALateFrame) {
    sw::Engine engine;
    // Starting the clock at 5 sets the ticks apart from the multiples of 30: the first is due at 5
    // + 30 = 35.
    engine.step(5);
    std::vector<sw::Ms> times;
    engine.every(30, 0, [&](const sw::TimerTick& t) { times.push_back(t.time); });
    engine.step(200); // one very late frame catches up on every tick, none drifts
    EXPECT_EQ(times, (std::vector<sw::Ms>{35, 65, 95, 125, 155, 185}));
    // The tick after 185 is due at 215. Had the timer been rearmed from the late frame at 200, it
    // would be due at 230 and this frame would fire nothing.
    engine.step(216);
    EXPECT_EQ(times.back(), 215);
}

TEST(Timers, CountLimitsRepeatsAndEachTickGetsItsCount) {
    sw::Engine engine;
    std::vector<int> counts;
    const auto h = engine.every(100, 3, [&](const sw::TimerTick& t) { counts.push_back(t.count); });
    // Thirty frames run to 1000 ms, enough for ten ticks of 100 ms, so it is the count of 3 that
    // stops the timer.
    for (int n = 1; n <= 30; ++n)
        engine.step(frameAt(n));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    // After its last tick the timer is no longer pending, and cancelling it returns false.
    EXPECT_FALSE(engine.timers().isPending(h));
    EXPECT_FALSE(engine.cancelTimer(h));
}

TEST(Timers, CancelFromOwnTickStopsAfterThatTick) {
    sw::Engine engine;
    int calls = 0;
    bool cancelled = false;
    engine.every(10, 0, [&](const sw::TimerTick& t) {
        ++calls;
        // The tick carries the handle of its own timer. Cancelling succeeds here because the
        // repeating timer still counts as pending while its callback runs; the eight further ticks
        // up to 100 never come.
        if (t.count == 2) cancelled = engine.cancelTimer(t.handle);
    });
    engine.step(100);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(engine.timers().pendingCount(), 0u);
}

TEST(Timers, CancellingAnotherTimerDueInTheSameFrameKeepsItFromFiring) {
    sw::Engine engine;
    bool laterFired = false;
    sw::TimerHandle later;
    // The callback captures the handle by reference, so it sees the value assigned on the next
    // line, before the step runs. Both timers are due within the frame at 33, which means a timer
    // can still be cancelled after the frame has begun.
    engine.after(10, [&] { EXPECT_TRUE(engine.cancelTimer(later)); });
    later = engine.after(20, [&] { laterFired = true; });
    engine.step(33);
    EXPECT_FALSE(laterFired);
}

TEST(Timers, TimerMadeInACallbackCountsFromThatCallbacksTime) {
    sw::Engine engine;
    std::vector<sw::Ms> seen;
    // Inside this callback the clock reads 10, so the new timers are due at 25 and 40. Counted
    // from the frame time of 33 they would be due at 48 and 63, and neither would fire in this
    // frame.
    engine.after(10, [&] {
        engine.after(15, [&] { seen.push_back(engine.now()); }); // due 25: same frame
        engine.after(30, [&] { seen.push_back(engine.now()); }); // due 40: next frame
    });
    engine.step(33);
    EXPECT_EQ(seen, (std::vector<sw::Ms>{25}));
    engine.step(67);
    EXPECT_EQ(seen, (std::vector<sw::Ms>{25, 40}));
}

TEST(Timers, OneShotIsDoneOnceFiredAndZeroDelayWaitsForTheNextStep) {
    sw::Engine engine;
    int calls = 0;
    // Even with a delay of 0 the callback does not run inside after(); it waits for a step.
    const auto h = engine.after(0, [&] { ++calls; });
    EXPECT_TRUE(engine.timers().isPending(h));
    EXPECT_EQ(calls, 0);
    engine.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(engine.timers().isPending(h));
    EXPECT_FALSE(engine.cancelTimer(h));
    // An empty handle names no timer, and cancelling it is simply refused.
    EXPECT_FALSE(engine.cancelTimer(sw::TimerHandle{}));
}

TEST(Timers, CancelAllFromInsideACallbackIsSafe) {
    sw::Engine engine;
    int repeats = 0;
    bool other = false;
    engine.every(10, 0, [&](const sw::TimerTick&) {
        ++repeats;
        // Cancels the running timer along with the one-shot due at 15, while the step still has
        // time up to 100 to work through.
        engine.timers().cancelAll();
    });
    engine.after(15, [&] { other = true; });
    engine.step(100);
    EXPECT_EQ(repeats, 1);
    EXPECT_FALSE(other);
}

TEST(Timers, FrameTimeBeforeTheClockFiresNothing) {
    sw::Engine engine;
    engine.step(100);
    int calls = 0;
    engine.after(10, [&] { ++calls; });
    engine.step(50); // treated as 100
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine.now(), 100);
    // The step back to 50 left the due time alone: 100 + 10 = 110.
    engine.step(110);
    EXPECT_EQ(calls, 1);
}

} // namespace

namespace {

// A screen's own timers: closing it cancels them all, also from inside one of them, and the
// group keeps working for timers started after that.
TEST(TimerGroup, CancelAllStopsEveryPendingTimerAlsoFromItsOwnCallback) {
    sw::Engine engine;
    std::vector<std::string> fired;
    {
        // The group starts its timers on the engine's own timers, so they share one firing order,
        // but it counts and cancels only those it started. The inner block ends the group's life
        // before the last step.
        sw::TimerGroup screen(engine.timers());
        screen.after(100, [&] { fired.push_back("a"); });
        screen.every(50, 0, [&](const sw::TimerTick& t) {
            fired.push_back("tick" + std::to_string(t.count));
            if (t.count == 3) screen.cancelAll(); // the screen closes from its own timer
        });
        screen.after(1000, [&] { fired.push_back("late"); });
        engine.after(120, [&] { fired.push_back("not the screen's"); });
        // The timer started on the engine itself is not counted.
        EXPECT_EQ(screen.pendingCount(), 3u);
        engine.step(200);
        // At 100 "a" comes before "tick2" because it was made first. The third tick, at 150,
        // cancels the rest, so "late" and a tick at 200 never come.
        EXPECT_EQ(fired,
                  (std::vector<std::string>{"tick1", "a", "tick2", "not the screen's", "tick3"}));
        EXPECT_EQ(screen.pendingCount(), 0u);

        screen.after(10, [&] { fired.push_back("reopened"); });
        engine.step(210);
        EXPECT_EQ(fired.back(), "reopened");
        // Due at 220, but the group is destroyed at the end of this block and takes the timer with
        // it.
        screen.after(10, [&] { fired.push_back("gone with the screen"); });
    }
    engine.step(2000);
    EXPECT_EQ(fired.back(), "reopened");
    EXPECT_EQ(engine.timers().pendingCount(), 0u);
}

// The game's state is torn down after the engine: a group whose timers are gone does nothing.
TEST(TimerGroup, OutlivingItsTimersIsHarmless) {
    auto engine = std::make_unique<sw::Engine>();
    auto screen = std::make_unique<sw::TimerGroup>(engine->timers());
    screen->after(100, [] {});
    engine.reset();
    EXPECT_EQ(screen->pendingCount(), 0u);
    // With the engine gone nothing can be started, and the handle returned tests as false.
    EXPECT_FALSE(screen->after(10, [] {}));
    screen.reset(); // cancels nothing, touches nothing
}

} // namespace
