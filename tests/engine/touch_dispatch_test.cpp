// Touches go to the objects under the finger, front to back, until one consumes them.
#include "app/engine.hpp"
#include "display/factory.hpp"
#include "input/touch_dispatch.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shared by the touch and key tests. The listeners write to one log, so comparing it checks both
// who was called and in which order.
struct TouchFixture : ::testing::Test {
    sw::Engine engine;
    std::vector<std::string> log;

    // A 100 x 100 rect centred at (50, 50) on `parent` that logs "<name>:<phase>".
    std::shared_ptr<sw::Rect> square(sw::Group& parent, const std::string& name, bool consume) {
        auto r = sw::newRect(parent, 50, 50, 100, 100);
        // The name and the answer are captured by value, because the listener runs long after
        // square() has returned.
        r->setTouchListener([this, name, consume](const sw::TouchEvent& e) {
            log.push_back(name + ":" + sw::phaseName(e.phase));
            return consume;
        });
        return r;
    }
    void touch(sw::TouchPhase phase, float x = 50, float y = 50) {
        // Pushing only queues the touch; the step below delivers it. Each touch moves the clock on
        // by 33 ms, so a test can send several in a row.
        engine.input().pushTouch(phase, x, y);
        engine.step(engine.now() + 33);
    }
};

TEST_F(TouchFixture, FrontObjectFirstAndConsumingStopsTheTouch) {
    // Objects added later lie in front, so "front" is asked first and its true keeps the touch
    // from "back".
    square(engine.stage(), "back", true);
    square(engine.stage(), "front", true);
    touch(sw::TouchPhase::began);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began"}));
}

TEST_F(TouchFixture, UnconsumedTouchGoesOnToTheObjectsBeneathInEveryPhase) {
    // Each phase makes its own walk from front to back: the two false answers pass it on, and
    // "back" ends it.
    square(engine.stage(), "back", true);
    square(engine.stage(), "middle", false);
    square(engine.stage(), "front", false);
    touch(sw::TouchPhase::began);
    touch(sw::TouchPhase::moved);
    touch(sw::TouchPhase::ended);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "middle:began", "back:began",
                                             "front:moved", "middle:moved", "back:moved",
                                             "front:ended", "middle:ended", "back:ended"}));
}

TEST_F(TouchFixture, OnlyObjectsUnderTheFingerAndATouchActsWhereItEnds) {
    square(engine.stage(), "square", true);
    // The square reaches from 0 to 100, so the ended touch at x = 150 lies outside it. Having
    // consumed the began phase gives the square no claim on later ones.
    touch(sw::TouchPhase::began, 50, 50);
    touch(sw::TouchPhase::ended, 150, 50); // no capture: ended elsewhere reaches nobody
    EXPECT_EQ(log, (std::vector<std::string>{"square:began"}));
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. The function gets both the parent and the target, so that a case can hide
// either one.
struct HiddenCase {
    std::string name;
    std::function<void(sw::Group& parent, sw::Object& target)> hide;
};

// Joining the two bases lets a parameterised test use square(), touch() and the log.
class TouchHidden : public TouchFixture, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(TouchHidden, TakesNoTouchesAndTheObjectBeneathGetsThem) {
    square(engine.stage(), "beneath", true);
    // The group is added after "beneath" and so lies in front of it. If hiding had no effect, the
    // target would consume the touch and the log would say "target:began".
    auto parent = sw::newGroup(engine.stage());
    auto target = square(*parent, "target", true);
    GetParam().hide(*parent, *target);
    touch(sw::TouchPhase::began);
    EXPECT_EQ(log, (std::vector<std::string>{"beneath:began"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchHidden,
    ::testing::Values(
        HiddenCase{"hidden", [](sw::Group&, sw::Object& o) { o.setVisible(false); }},
        HiddenCase{"transparent", [](sw::Group&, sw::Object& o) { o.setAlpha(0.0f); }},
        HiddenCase{"hiddenParent", [](sw::Group& g, sw::Object&) { g.setVisible(false); }},
        HiddenCase{"transparentParent", [](sw::Group& g, sw::Object&) { g.setAlpha(0.0f); }},
        HiddenCase{"removed", [](sw::Group&, sw::Object& o) { o.removeSelf(); }},
        HiddenCase{"removedParent", [](sw::Group& g, sw::Object&) { g.removeSelf(); }}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(TouchFixture, NearlyTransparentObjectsStillTakeTouches) {
    auto r = square(engine.stage(), "faint", true);
    // An alpha of exactly 0 takes an object out of the touch order, as the cases above show; 0.01
    // does not.
    r->setAlpha(0.01f);
    touch(sw::TouchPhase::began);
    EXPECT_EQ(log, (std::vector<std::string>{"faint:began"}));
}

TEST_F(TouchFixture, ListenerRemovingTheObjectBeneathStopsItFromGettingTheTouch) {
    auto beneath = square(engine.stage(), "beneath", true);
    auto front = sw::newRect(engine.stage(), 50, 50, 100, 100);
    // Returning false would normally pass the touch on to "beneath", so only its removal can keep
    // it from being called. The shared pointer held by the test keeps the front object alive while
    // its own listener removes it.
    front->setTouchListener([&](const sw::TouchEvent&) {
        log.push_back("front");
        front->removeSelf(); // its own object, too
        beneath->removeSelf();
        return false;
    });
    touch(sw::TouchPhase::began);
    // The second touch finds neither object, so the log keeps its single entry.
    touch(sw::TouchPhase::began);
    EXPECT_EQ(log, (std::vector<std::string>{"front"}));
    // Removing the object has dropped its listener too, even though the listener was running at
    // the time.
    EXPECT_FALSE(front->hasTouchListener());
}

TEST_F(TouchFixture, GroupListenerCountsWhenTheFingerIsOnOneOfItsChildrenAndComesAfterThem) {
    auto group = sw::newGroup(engine.stage());
    square(*group, "child", false);
    sw::newRect(*group, 300, 300, 10, 10); // a child without a listener still makes a hit
    // The target in the event is the object whose listener is being called, here the group, and
    // not the child that was hit.
    group->setTouchListener([&](const sw::TouchEvent& e) {
        log.push_back("group:" + std::string(sw::phaseName(e.phase)));
        EXPECT_EQ(e.target.get(), group.get());
        return true;
    });
    touch(sw::TouchPhase::began, 50, 50);
    touch(sw::TouchPhase::began, 300, 300);
    touch(sw::TouchPhase::began, 200, 200); // between the children: nothing
    // The first touch passes from the child, which returns false, to the group. The second hits
    // the child without a listener and logs only the group, and the third hits neither child, so
    // the space between children does not count as the group.
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "group:began", "group:began"}));
}

TEST_F(TouchFixture, HitTestFollowsTransformsOfObjectAndParents) {
    auto group = sw::newGroup(engine.stage());
    group->setPosition(500, 300);
    // Scale 2 makes the bar 80 x 20, and the quarter turn swaps the sides. On the screen it covers
    // x from 490 to 510 and y from 260 to 340.
    group->setScale(2.0f, 2.0f);
    group->setRotation(90.0f);
    // A 40 x 10 bar at the group's origin: on the screen 20 wide and 80 tall after turning.
    auto bar = sw::newRect(*group, 0, 0, 40, 10);
    bar->setTouchListener([&](const sw::TouchEvent&) {
        log.push_back("bar");
        return true;
    });
    // 35 below the centre is within the half height of 40, but 35 to the right is beyond the half
    // width of 10. Without the rotation the two results would swap.
    touch(sw::TouchPhase::began, 500, 300 + 35);
    touch(sw::TouchPhase::began, 500 + 35, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"bar"}));
    // Asks for the candidates directly, without sending an event. The point lies 9 right of and 38
    // above the centre, just inside a corner of the turned bar.
    auto candidates = sw::touchCandidates(engine.stage(), {509, 262});
    EXPECT_EQ(candidates.size(), 1u);
}

TEST_F(TouchFixture, AnchorPlacesTheBox) {
    auto r = square(engine.stage(), "topLeft", true);
    // With the anchor at the top left, the box runs from (200, 200) to (300, 300), so (290, 290)
    // hits and (150, 150) misses. A centred box would run from 150 to 250 and miss the second
    // point.
    r->setAnchor(0.0f, 0.0f);
    r->setPosition(200, 200);
    touch(sw::TouchPhase::began, 150, 150);
    touch(sw::TouchPhase::began, 290, 290);
    EXPECT_EQ(log, (std::vector<std::string>{"topLeft:began"}));
}

TEST_F(TouchFixture, KeyHandlerMayConsumeAndUnconsumedKeysReachTheHook) {
    std::vector<std::string> passedOn;
    // The hook gets only what the handler returns false for: both phases of "back" are consumed,
    // so "volumeUp" alone reaches it.
    engine.input().setUnconsumedKeyHook([&](const sw::KeyEvent& k) { passedOn.push_back(k.name); });
    engine.setKeyHandler([&](const sw::KeyEvent& k) {
        log.push_back(k.name + ":" + sw::keyPhaseName(k.phase));
        return k.name == "back";
    });
    engine.input().pushKey("back", sw::KeyPhase::down);
    engine.input().pushKey("back", sw::KeyPhase::up);
    engine.input().pushKey("volumeUp", sw::KeyPhase::down);
    // One step delivers all three queued keys, in the order they were pushed.
    engine.step(33);
    EXPECT_EQ(log, (std::vector<std::string>{"back:down", "back:up", "volumeUp:down"}));
    EXPECT_EQ(passedOn, (std::vector<std::string>{"volumeUp"}));
}

TEST_F(TouchFixture, InputIsHandledBeforeTheTimersOfTheSameFrame) {
    square(engine.stage(), "square", true);
    // Due at 20, before the frame time of 33, and yet logged second, because the queued input goes
    // first whatever the due times are.
    engine.after(20, [&] { log.push_back("timer"); });
    engine.input().pushTouch(sw::TouchPhase::began, 50, 50);
    engine.step(33);
    EXPECT_EQ(log, (std::vector<std::string>{"square:began", "timer"}));
}

TEST_F(TouchFixture, EventsQueuedByAListenerWaitForTheNextFrame) {
    auto r = square(engine.stage(), "square", true);
    // Replaces the listener that square() installed, so the log holds bare phase names.
    r->setTouchListener([&](const sw::TouchEvent& e) {
        log.push_back(sw::phaseName(e.phase));
        // Only the began phase queues another touch; without this test every delivery would queue
        // the next one.
        if (e.phase == sw::TouchPhase::began)
            engine.input().pushTouch(sw::TouchPhase::ended, 50, 50);
        return true;
    });
    // The step delivers what was queued before it began, so the touch pushed from the listener
    // waits for the step below.
    touch(sw::TouchPhase::began);
    EXPECT_EQ(log, (std::vector<std::string>{"began"}));
    engine.step(engine.now() + 33);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
}

} // namespace

namespace {

TEST_F(TouchFixture, KeyListenersComeBeforeTheHandlerNewestFirstWhileTheirHandleLives) {
    engine.setKeyHandler([&](const sw::KeyEvent& k) {
        log.push_back("handler:" + k.name);
        return true;
    });
    // Builds a listener that logs every key it sees but consumes only the one called `name`, and
    // that consumes any text.
    auto takes = [&](const std::string& who, const std::string& name) {
        return sw::KeyListener{[this, who, name](const sw::KeyEvent& k) {
                                   log.push_back(who + ":" + k.name);
                                   return k.name == name;
                               },
                               [this, who](const sw::TextEvent& t) {
                                   log.push_back(who + ":'" + t.text + "'");
                                   return true;
                               }};
    };
    // The returned handle is what keeps a listener registered, so both must be held for as long as
    // they should be called.
    auto older = engine.input().addKeyListener(takes("older", "Return"));
    auto newer = engine.input().addKeyListener(takes("newer", "Tab"));
    engine.input().pushKey("Tab", sw::KeyPhase::down);
    engine.input().pushKey("Return", sw::KeyPhase::down);
    engine.input().pushKey("F1", sw::KeyPhase::down);
    engine.input().pushText("ab");
    engine.step(33);
    // "Tab" stops at the newer listener, "Return" at the older one, and "F1" is taken by neither
    // and ends at the handler. Text follows the same order and is consumed by the newer one, so
    // the older never sees it.
    EXPECT_EQ(log, (std::vector<std::string>{"newer:Tab", "newer:Return", "older:Return",
                                             "newer:F1", "older:F1", "handler:F1", "newer:'ab'"}));

    // A dropped handle is a removed listener; text with no listener goes nowhere.
    log.clear();
    newer.reset();
    EXPECT_EQ(engine.input().keyListeners(), 1u);
    older.reset();
    engine.input().pushKey("Return", sw::KeyPhase::down);
    engine.input().pushText("c");
    engine.step(66);
    // With both listeners gone the key goes straight to the handler. The text leaves no entry,
    // since the handler is for keys only.
    EXPECT_EQ(log, (std::vector<std::string>{"handler:Return"}));
    EXPECT_EQ(engine.input().keyListeners(), 0u);
}

TEST_F(TouchFixture, AListenerMayDropItselfOrAddAnotherWhileItRuns) {
    std::shared_ptr<const sw::KeyListener> self;
    std::shared_ptr<const sw::KeyListener> added;
    self = engine.input().addKeyListener({[&](const sw::KeyEvent&) {
                                              log.push_back("self");
                                              // Drops the only handle the test holds while the
                                              // callback is still running. The lines after it
                                              // still use the captured variables, so the listener
                                              // has to stay alive until the call returns.
                                              self.reset();
                                              // Registered in the middle of an event: the new
                                              // listener is not called for the key press in
                                              // progress, only for the release after it.
                                              added = engine.input().addKeyListener(
                                                  {[&](const sw::KeyEvent&) {
                                                       log.push_back("added");
                                                       return true;
                                                   },
                                                   nullptr});
                                              return true;
                                          },
                                          nullptr});
    // Both events go into one step, so the change of listeners must take effect between two events
    // of the same frame.
    engine.input().pushKey("A", sw::KeyPhase::down);
    engine.input().pushKey("A", sw::KeyPhase::up);
    engine.step(33);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "added"}));
}

TEST(KeyNames, EitherNamingGivesTheSameKeyAndTellsEscapeFromThePhonesBack) {
    struct Case {
        const char* given;
        const char* name;
        const char* key;
    };
    // `name` is the common name that handlers compare, and `key` keeps the given spelling, or
    // stays empty when the common name itself was given. "Escape" and "AC Back" both become
    // "back", so only `key` tells them apart. A key such as "Return" has no other name and appears
    // in both.
    const Case cases[] = {
        {"back", "back", ""},
        {"Escape", "back", "Escape"},
        {"AC Back", "back", "AC Back"},
        {"volumeUp", "volumeUp", ""},
        {"VolumeUp", "volumeUp", "VolumeUp"},
        {"VolumeDown", "volumeDown", "VolumeDown"},
        {"Return", "Return", "Return"},
        {"Backspace", "Backspace", "Backspace"},
    };
    for (const Case& c : cases) {
        const sw::KeyEvent e = sw::keyEventNamed(c.given, sw::KeyPhase::up);
        EXPECT_EQ(e.name, c.name) << c.given;
        EXPECT_EQ(e.key, c.key) << c.given;
        EXPECT_EQ(e.phase, sw::KeyPhase::up);
    }
}

} // namespace
