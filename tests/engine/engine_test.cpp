// The frame step's order, pollers, the busy probe, frame handlers, scenes and the virtual clock.
#include "app/asset_error.hpp"
#include "app/engine.hpp"
#include "app/recording_platform.hpp"
#include "display/factory.hpp"
#include "headless/virtual_clock.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives an Engine by hand through step(now), with callbacks that write down what they saw, so
// that both order and clock values can be compared. A step delivers queued input first, then runs
// pollers, due timers, tweens and last the frame handlers. The lists of handlers and pollers may
// change while they are being run. The remaining tests cover the state around the loop: the busy
// probe, the exit code, text measuring, removed objects and scenes, plus the clock and platform
// used without a window.
TEST(Engine, StepRunsInputPollersTimersTweensThenFrameHandlers) {
    sw::Engine engine;
    std::vector<std::string> order;
    auto rect = sw::newRect(engine.stage(), 50, 50, 100, 100);
    rect->setTouchListener([&](const sw::TouchEvent&) {
        order.push_back("touch@" + std::to_string(engine.now()));
        return true;
    });
    engine.addPoller([&] { order.push_back("poll@" + std::to_string(engine.now())); });
    // A timer sees its own due time as now(), 10, although the step goes straight to 33; the
    // tween, due at 20, reports the step's time.
    engine.after(10, [&] { order.push_back("timer@" + std::to_string(engine.now())); });
    engine.tweenTo(rect, {.time = 20, .x = 60, .onComplete = [&] {
                              order.push_back("tween@" + std::to_string(engine.now()));
                          }});
    engine.addFrameHandler([&](const sw::FrameEvent& e) {
        order.push_back("frame@" + std::to_string(e.time) + "/" + std::to_string(e.delta) + "#" +
                        std::to_string(e.frame));
    });
    // The touch is only queued here and reaches the listener inside step, hence touch@33.
    engine.input().pushTouch(sw::TouchPhase::began, 50, 50);
    engine.step(33);
    EXPECT_EQ(order, (std::vector<std::string>{"touch@33", "poll@33", "timer@10", "tween@33",
                                               "frame@33/0#1"}));
    order.clear();
    // The timer, the tween and the touch are spent, so just the poller and the frame handler run
    // again. The delta is 67 - 33 = 34; the first frame had none before it and got 0.
    engine.step(67);
    EXPECT_EQ(order, (std::vector<std::string>{"poll@67", "frame@67/34#2"}));
    EXPECT_EQ(engine.frameCount(), 2);
}

TEST(Engine, FrameHandlerRemovingItselfIsNotCalledAgainAndOneAddedRunsFromTheNextFrame) {
    sw::Engine engine;
    std::vector<std::string> calls;
    // Declared before the lambda and captured by reference, since the id is known only once
    // addFrameHandler has returned.
    sw::FrameHandlerId self;
    self = engine.addFrameHandler([&](const sw::FrameEvent&) {
        calls.push_back("self");
        // The lambda goes on using its captures after this call, so the engine must keep the
        // callable alive until it returns.
        engine.removeFrameHandler(self);
        engine.addFrameHandler([&](const sw::FrameEvent&) { calls.push_back("added"); });
    });
    engine.step(33);
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    engine.step(67);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
    EXPECT_EQ(engine.frameHandlers().size(), 1u);
}

TEST(Engine, PollerMayRemoveItselfAndAddAnother) {
    sw::Engine engine;
    int first = 0;
    int second = 0;
    sw::PollerId id;
    id = engine.addPoller([&] {
        ++first;
        engine.removePoller(id);
        engine.addPoller([&] { ++second; });
    });
    engine.step(33);
    engine.step(67);
    // runPollers works outside a step too. The second poller ran in the step at 67 and here, which
    // makes 2; had it also run in the step that added it, the count would be 3.
    engine.runPollers();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(engine.removePoller(id));
}

TEST(Engine, BusyProbeAndWait) {
    sw::Engine engine;
    EXPECT_FALSE(engine.busy());
    int inFlight = 2;
    std::vector<sw::Ms> waits;
    engine.setBusyProbe([&] { return inFlight > 0; });
    // One call to waitWhileBusy waits once and does not loop until idle: a loop would have
    // recorded 10 twice and left nothing for the second call.
    engine.setBusyWait([&](sw::Ms ms) {
        waits.push_back(ms);
        --inFlight;
    });
    EXPECT_TRUE(engine.busy());
    engine.waitWhileBusy(10);
    // A negative wait is raised to 0 before it reaches the callback.
    engine.waitWhileBusy(-3);
    EXPECT_FALSE(engine.busy());
    EXPECT_EQ(waits, (std::vector<sw::Ms>{10, 0}));
}

TEST(Engine, QuitKeepsTheFirstExitCode) {
    sw::Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    engine.requestQuit(3);
    engine.requestQuit(0);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 3);
}

TEST(Engine, NewTextIsMeasuredWithTheEnginesMeasurer) {
    sw::EngineSetup setup;
    setup.textMeasurer = std::make_shared<sw::FixedTextMeasurer>(1.0f, 2.0f);
    sw::Engine engine(std::move(setup));
    // The widest line counts: 3 characters x 1.0 x 10 = 30 wide, and 2 lines x 2.0 x 10 = 40 high.
    auto text = engine.newText(engine.stage(), {.text = "abc\nde", .size = 10}, 0, 0);
    EXPECT_EQ(text->width(), 30.0f);
    EXPECT_EQ(text->height(), 40.0f);
    text->setText("a");
    EXPECT_EQ(text->width(), 10.0f);
    text->setWidth(500); // measured, not set
    EXPECT_EQ(text->width(), 10.0f);
}

TEST(Engine, RemovedObjectsAreInertAndHarmless) {
    sw::Engine engine;
    auto group = sw::newGroup(engine.stage());
    auto child = sw::newRect(*group, 0, 0, 10, 10);
    child->setTouchListener([](const sw::TouchEvent&) { return true; });
    // Removing a group removes its children as well and drops their listeners. Removal is final:
    // the later setTouchListener and insert are ignored, and a second removeSelf does no harm.
    group->removeSelf();
    EXPECT_TRUE(child->isRemoved());
    EXPECT_FALSE(child->hasTouchListener());
    EXPECT_EQ(engine.stage().numChildren(), 0u);
    // Stale references may still be used.
    child->setPosition(5, 5);
    child->setTouchListener([](const sw::TouchEvent&) { return true; });
    EXPECT_FALSE(child->hasTouchListener());
    engine.stage().insert(child);
    EXPECT_EQ(engine.stage().numChildren(), 0u);
    child->removeSelf();
}

TEST(Scenes, BodyRunsOnceAndGoingBackChangesNothing) {
    sw::Engine engine;
    int splash = 0;
    engine.addScene("scn_splash", [&] { ++splash; });
    // This body changes scene while its own gotoScene is still running, so scene changes may nest.
    // The splash body has run by then and is not run again.
    engine.addScene("scn_login", [&] { engine.gotoScene("scn_splash"); });
    EXPECT_TRUE(engine.gotoScene("scn_splash"));
    EXPECT_TRUE(engine.gotoScene("scn_login"));
    EXPECT_FALSE(engine.gotoScene("scn_splash"));
    EXPECT_EQ(splash, 1);
    EXPECT_EQ(engine.scenes().current(), "scn_splash");
    EXPECT_THROW(engine.gotoScene("scn_nope"), std::invalid_argument);
}

TEST(VirtualClock, ThirtyFramesMakeASecond) {
    sw::VirtualClock clock;
    std::vector<sw::Ms> times;
    for (int i = 0; i < 4; ++i)
        times.push_back(clock.advance());
    EXPECT_EQ(times, (std::vector<sw::Ms>{33, 67, 100, 133}));
    // Times come from the frame number, rounded to the nearest millisecond, so the rounding does
    // not add up: adding 33 thirty times would give 990.
    EXPECT_EQ(sw::VirtualClock::frameTime(30), 1000);
    EXPECT_EQ(sw::VirtualClock::frameTime(225), 7500);
    EXPECT_EQ(clock.frame(), 4);
}

TEST(RecordingPlatform, ImageSizeReadsThePngHeader) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("sw_platform_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "images");
    {
        // The signature and an IHDR chunk for a 1192 x 413 picture; the rest is not read.
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    4,    0xA8, 0, 0, 1, 0x9D};
        std::ofstream(dir / "images" / "logo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(head), sizeof head);
        // At 28 bytes this is longer than the 24-byte header above, so its length alone does not
        // give it away.
        std::ofstream(dir / "images" / "fake.png") << "not a picture at all, really";
    }
    sw::RecordingPlatform platform({}, dir);
    EXPECT_EQ(platform.imageSize("images/logo.png"), (sw::ImageSize{1192, 413}));
    EXPECT_THROW(platform.imageSize("images/fake.png"), sw::AssetError);
    EXPECT_THROW(platform.imageSize("images/missing.png"), sw::AssetError);
    EXPECT_THROW(platform.imageSize("../etc/passwd"), sw::AssetError);
    std::filesystem::remove_all(dir);
}

} // namespace
