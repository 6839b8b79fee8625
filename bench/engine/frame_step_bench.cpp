// One frame step of a busy stage: 500 display objects, 20 running tweens, a 10 ms repeating timer,
// a per-frame handler and a touch that is dispatched through the whole list.
#include "app/engine.hpp"
#include "display/factory.hpp"

#include <benchmark/benchmark.h>

namespace {

// Builds a fixed stage of mixed objects and times one engine step over it. buildStage fills the
// engine's stage and hands back 20 leaves through tweened. The benchmark puts a tween on each of
// them, adds the timer and the frame handler, then drives the engine by hand, pushing a touch and
// stepping 33 ms on in each iteration. The setup comes before the loop, so it is not part of the
// measured time.
void buildStage(sw::Engine& engine, std::vector<std::shared_ptr<sw::Object>>& tweened) {
    auto sheet =
        sw::ImageSheet::create("images/knoppen.png", {{0, 0, 250, 250}, {250, 0, 250, 250}},
                               {{"1normal", 0}, {"1normalpress", 1}});
    int made = 0;
    // 25 groups of 19 leaves: 500 objects counting the groups.
    for (int g = 0; g < 25; ++g) {
        auto group = sw::newGroup(engine.stage());
        ++made;
        group->setPosition(static_cast<float>(50 * (g % 5)), static_cast<float>(40 * (g / 5)));
        for (int i = 0; i < 19; ++i, ++made) {
            const float x = static_cast<float>(i * 60);
            const float y = static_cast<float>(i * 30);
            std::shared_ptr<sw::Object> o;
            switch (i % 4) {
            case 0:
                o = sw::newImage(*group, "images/logo.png", x, y, 100, 50);
                break;
            case 1:
                o = sw::newSprite(*group, sheet, x, y);
                break;
            case 2:
                o = sw::newRect(*group, x, y, 40, 40);
                break;
            default:
                o = engine.newText(*group, {.text = "Wijk " + std::to_string(i)}, x, y);
                break;
            }
            o->setTouchListener([](const sw::TouchEvent&) { return false; });
            // Leaves 0, 5, 10 and 15 of a group qualify: an image, a sprite, a rectangle and a
            // text. The first five groups therefore supply all 20.
            if (tweened.size() < 20 && i % 5 == 0) tweened.push_back(o);
        }
    }
    benchmark::DoNotOptimize(made);
}

void BM_FrameStep500Objects20Tweens(benchmark::State& state) {
    sw::Engine engine;
    std::vector<std::shared_ptr<sw::Object>> tweened;
    buildStage(engine, tweened);
    // Tweens long enough to run for the whole benchmark.
    for (const auto& o : tweened) {
        engine.tweenTo(o, {.time = 1'000'000'000, .x = 1000, .rotation = 360, .alpha = 0.5f});
    }
    int ticks = 0;
    engine.every(10, 0, [&](const sw::TimerTick&) { ++ticks; });
    engine.addFrameHandler([&](const sw::FrameEvent& e) { benchmark::DoNotOptimize(e.time); });
    sw::Ms t = 0;
    for (auto _ : state) {
        // Time is counted in steps, not read from a clock, so an iteration covers the same 33 ms
        // however fast it runs.
        t += 33;
        engine.input().pushTouch(sw::TouchPhase::moved, 300, 200);
        engine.step(t);
    }
    // Written by hand: 25 x (1 + 19) has to be kept equal to what the loops of buildStage make.
    state.counters["objects"] = 500;
    state.counters["tweens"] = static_cast<double>(engine.tweens().runningCount());
    state.counters["timerTicks/frame"] =
        benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameStep500Objects20Tweens);

} // namespace
