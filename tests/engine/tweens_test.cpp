// Linear tweens: sampling, exact end values, completion, delays and their interplay with timers.
#include "app/engine.hpp"
#include "display/factory.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One row of the property table. setTarget fills in one target of a TweenSpec and read fetches the
// same property from the object; the two must name the same property, or the test compares
// unrelated values.
struct PropertyCase {
    std::string name;
    std::function<void(sw::TweenSpec&, float)> setTarget;
    std::function<float(const sw::Object&)> read;
};

class TweenProperty : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(TweenProperty, MovesAtEvenSpeedAndEndsExactlyOnTheEndValueThenCompletes) {
    const PropertyCase& c = GetParam();
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    rect->setAlpha(0.0f); // alpha's start; the others start where the rect is
    // Read after setAlpha and before the tween is made, so it is the value the tween departs from.
    // For width that is 10, giving 10 - 9.3 * 0.25 = 7.675 at the first sample.
    const float start = c.read(*rect);
    const float end = 0.7f; // not a sum of binary fractions: the end must be set, not summed
    sw::TweenSpec params;
    params.time = 1000;
    int completions = 0;
    float valueAtCompletion = -1.0f;
    // The callback stores the value it sees as well as counting, which shows that the end value is
    // already on the object when onComplete runs.
    params.onComplete = [&] {
        ++completions;
        valueAtCompletion = c.read(*rect);
    };
    c.setTarget(params, end);
    engine.tweenTo(rect, std::move(params));

    // step() takes the clock's new absolute time, not an amount to add: 250 and then 600 give
    // fractions 0.25 and 0.6 of the 1000 duration.
    engine.step(250);
    EXPECT_FLOAT_EQ(c.read(*rect), start + (end - start) * 0.25f);
    engine.step(600);
    EXPECT_FLOAT_EQ(c.read(*rect), start + (end - start) * 0.6f);
    EXPECT_EQ(completions, 0);
    engine.step(1033); // overshooting the end time still lands on the end value
    // EXPECT_EQ on purpose: EXPECT_FLOAT_EQ would let a small rounding error in the end value
    // pass.
    EXPECT_EQ(c.read(*rect), end);
    EXPECT_EQ(valueAtCompletion, end);
    EXPECT_EQ(completions, 1);
    // A later step must neither call onComplete again nor find the finished tween still in the
    // running list.
    engine.step(2000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

// The last argument names each test after its property. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    AllProperties, TweenProperty,
    ::testing::Values(PropertyCase{"x", [](sw::TweenSpec& s, float v) { s.x = v; },
                                   [](const sw::Object& o) { return o.x(); }},
                      PropertyCase{"y", [](sw::TweenSpec& s, float v) { s.y = v; },
                                   [](const sw::Object& o) { return o.y(); }},
                      PropertyCase{"width", [](sw::TweenSpec& s, float v) { s.width = v; },
                                   [](const sw::Object& o) { return o.width(); }},
                      PropertyCase{"height", [](sw::TweenSpec& s, float v) { s.height = v; },
                                   [](const sw::Object& o) { return o.height(); }},
                      PropertyCase{"xScale", [](sw::TweenSpec& s, float v) { s.xScale = v; },
                                   [](const sw::Object& o) { return o.xScale(); }},
                      PropertyCase{"yScale", [](sw::TweenSpec& s, float v) { s.yScale = v; },
                                   [](const sw::Object& o) { return o.yScale(); }},
                      PropertyCase{"rotation", [](sw::TweenSpec& s, float v) { s.rotation = v; },
                                   [](const sw::Object& o) { return o.rotation(); }},
                      PropertyCase{"alpha", [](sw::TweenSpec& s, float v) { s.alpha = v; },
                                   [](const sw::Object& o) { return o.alpha(); }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(Tweens, SeveralPropertiesAtOnceAndUntouchedOnesStay) {
    sw::Engine engine;
    auto image = sw::newImage(engine.stage(), "images/logo.png", 100, 100, 400, 200);
    // Targets left out of the initializer are not tweened. Halfway through, x is 100 + 200 * 0.5 =
    // 200 and width is 400 - 300 * 0.5 = 250.
    engine.tweenTo(image, {.time = 500, .x = 300, .width = 100, .alpha = 0.0f});
    engine.step(250);
    EXPECT_FLOAT_EQ(image->x(), 200.0f);
    EXPECT_FLOAT_EQ(image->width(), 250.0f);
    EXPECT_FLOAT_EQ(image->alpha(), 0.5f);
    EXPECT_EQ(image->y(), 100.0f);
    EXPECT_EQ(image->height(), 200.0f);
}

TEST(Tweens, DelayedTweenReadsItsStartValuesWhenItStarts) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    // The delay comes before the duration, so this tween runs from 100 to 200 on the clock.
    engine.tweenTo(rect, {.time = 100, .delay = 100, .x = 100});
    engine.step(50);
    EXPECT_EQ(rect->x(), 0.0f);
    rect->setX(50); // moved before the tween starts: it starts from here
    // Half of the duration has passed, so x is halfway from 50 to 100. A start value taken when
    // tweenTo was called would give 50 here instead of 75.
    engine.step(150);
    EXPECT_FLOAT_EQ(rect->x(), 75.0f);
    engine.step(200);
    EXPECT_EQ(rect->x(), 100.0f);
}

TEST(Tweens, ZeroTimeSetsTheEndAtTheFirstStep) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    bool done = false;
    // With no duration there is no fraction to work out; the end value and the completion both
    // come in the first step, whatever its time.
    engine.tweenTo(rect, {.time = 0, .rotation = 90, .onComplete = [&] { done = true; }});
    engine.step(33);
    EXPECT_EQ(rect->rotation(), 90.0f);
    EXPECT_TRUE(done);
}

TEST(Tweens, CancelledTweenKeepsItsValuesAndDoesNotComplete) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    bool done = false;
    const auto h =
        engine.tweenTo(rect, {.time = 100, .x = 100, .onComplete = [&] { done = true; }});
    engine.step(50);
    EXPECT_TRUE(engine.tweens().cancel(h));
    // The first cancel ended the tween, so the same handle now finds nothing and gives false.
    EXPECT_FALSE(engine.tweens().cancel(h));
    engine.step(200);
    // Cancelling leaves x where step(50) put it: it goes neither back to 0 nor on to 100.
    EXPECT_FLOAT_EQ(rect->x(), 50.0f);
    EXPECT_FALSE(done);
}

TEST(Tweens, CancelAllOfAnObjectStopsOnlyItsTweens) {
    sw::Engine engine;
    auto a = sw::newRect(engine.stage(), 0, 0, 10, 10);
    auto b = sw::newRect(engine.stage(), 0, 0, 10, 10);
    engine.tweenTo(a, {.time = 100, .x = 100});
    engine.tweenTo(a, {.time = 100, .y = 100});
    engine.tweenTo(b, {.time = 100, .x = 100});
    // The result counts the tweens stopped, here the two on a. The tween on b has the same target
    // property and must go on.
    EXPECT_EQ(engine.tweens().cancelAll(*a), 2u);
    engine.step(100);
    EXPECT_EQ(a->x(), 0.0f);
    EXPECT_EQ(b->x(), 100.0f);
}

TEST(Tweens, RemovedObjectsTweenEndsQuietly) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    bool done = false;
    engine.tweenTo(rect, {.time = 100, .x = 100, .onComplete = [&] { done = true; }});
    engine.step(50);
    // Removal happens between steps, so the next step has to drop the tween without writing x or
    // calling onComplete. The local rect still allows x to be read afterwards.
    rect->removeSelf();
    engine.step(100);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(rect->x(), 50.0f);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

TEST(Tweens, TweenStartedByATimerCatchesUpFromTheTimersDueTime) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    engine.after(10, [&] { engine.tweenTo(rect, {.time = 100, .x = 100}); });
    engine.step(33); // started at 10, sampled at 33
    // The tween counts from the timer's due time, so 33 - 10 = 23 of its 100 has passed. Counting
    // from the step's own time would leave x at 0.
    EXPECT_FLOAT_EQ(rect->x(), 23.0f);
}

TEST(Tweens, TweenMadeInACompletionIsFirstSampledAtTheNextStep) {
    sw::Engine engine;
    auto rect = sw::newRect(engine.stage(), 0, 0, 10, 10);
    engine.tweenTo(rect, {.time = 100, .x = 100, .onComplete = [&] {
                              engine.tweenTo(rect, {.time = 100, .x = 0});
                          }});
    engine.step(100);
    // The new tween is made inside this step but must not move x yet. It starts at 100, so x is 50
    // at time 150 and 0 at time 200.
    EXPECT_EQ(rect->x(), 100.0f);
    engine.step(150);
    EXPECT_FLOAT_EQ(rect->x(), 50.0f);
    engine.step(200);
    EXPECT_EQ(rect->x(), 0.0f);
}

} // namespace
