// SDL's event queue into the engine, through the frame loop's own pump: fingers and the mouse
// as touches, the phone's keys, and the app's trips to the background and back.
#include "app/engine.hpp"
#include "app/recording_platform.hpp"
#include "display/factory.hpp"
#include "sdl/key_names.hpp"
#include "sdl/sdl_events.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using sw::KeyPhase;
using sw::LifeEvent;
using sw::TouchPhase;

struct Touch {
    TouchPhase phase;
    float x;
    float y;
    friend bool operator==(const Touch&, const Touch&) = default;
};

std::ostream& operator<<(std::ostream& out, const Touch& t) {
    return out << sw::phaseName(t.phase) << " " << t.x << "," << t.y;
}

// A phone-sized engine whose whole screen records the touches it gets.
struct EventFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sw::EngineSetup setup;
        setup.screenWidth = 2400;
        setup.screenHeight = 1080;
        engine = std::make_unique<sw::Engine>(std::move(setup));
        auto screen = sw::newRect(engine->stage(), 1200, 540, 2400, 1080);
        screen->setTouchListener([this](const sw::TouchEvent& e) {
            touches.push_back({e.phase, e.x, e.y});
            return true;
        });
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void mouseButton(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void mouseMotion(Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void app(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // One turn of the frame loop: SDL's queue, then the step at the loop's time.
    bool frame(sw::Ms loopTime) {
        const bool open = pump.pump(*engine);
        engine->step(loopTime);
        return open;
    }

    std::unique_ptr<sw::Engine> engine;
    sw::SdlEventPump pump;
    std::vector<Touch> touches;
};

TEST_F(EventFixture, TheFirstFingerIsTheTouchAndEverythingElseIsIgnored) {
    // Finger 7 lands; finger 8 lands on top of it, moves and lifts, all ignored; SDL's mouse
    // events made from the fingers and its touches made from the mouse are ignored too.
    finger(SDL_FINGERDOWN, 1, 7, 0.25f, 0.5f);
    mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 600, 540);
    finger(SDL_FINGERDOWN, 1, 8, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 1, 8, 0.8f, 0.5f);
    finger(SDL_FINGERMOTION, 1, 7, 0.5f, 0.25f);
    mouseMotion(SDL_TOUCH_MOUSEID, 1200, 270);
    finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 1, 8, 0.8f, 0.5f);
    finger(SDL_FINGERUP, 1, 7, 0.5f, 0.25f);
    mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 1200, 270);
    // Once the first is up, the next finger is a touch of its own.
    finger(SDL_FINGERDOWN, 1, 8, 1.0f, 1.0f);
    finger(SDL_FINGERUP, 1, 8, 1.0f, 1.0f);
    ASSERT_TRUE(frame(33));
    const std::vector<Touch> expected{{TouchPhase::began, 600, 540},
                                      {TouchPhase::moved, 1200, 270},
                                      {TouchPhase::ended, 1200, 270},
                                      {TouchPhase::began, 2400, 1080},
                                      {TouchPhase::ended, 2400, 1080}};
    EXPECT_EQ(touches, expected);
}

TEST_F(EventFixture, TheMouseIsATouchAsBeforeButNotWhileAFingerIsDown) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 20);
    mouseMotion(0, 11, 21);
    // A finger while the button is held is ignored, and so is its lift.
    finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 1, 1, 0.5f, 0.5f);
    mouseButton(SDL_MOUSEBUTTONUP, 0, 12, 22);
    // A finger that is down keeps the mouse out.
    finger(SDL_FINGERDOWN, 1, 2, 0.5f, 0.5f);
    mouseButton(SDL_MOUSEBUTTONDOWN, 0, 30, 30);
    mouseButton(SDL_MOUSEBUTTONUP, 0, 30, 30);
    finger(SDL_FINGERUP, 1, 2, 0.5f, 0.5f);
    ASSERT_TRUE(frame(33));
    const std::vector<Touch> expected{{TouchPhase::began, 10, 20},
                                      {TouchPhase::moved, 11, 21},
                                      {TouchPhase::ended, 12, 22},
                                      {TouchPhase::began, 1200, 540},
                                      {TouchPhase::ended, 1200, 540}};
    EXPECT_EQ(touches, expected);
}

TEST_F(EventFixture, ThePhonesKeysByScanCodeAndTheComputersEscape) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        const char* name;
    };
    const std::vector<Case> cases{
        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, "back"},
        // The scan code counts, whatever key code a layout makes of it.
        {SDL_SCANCODE_AC_BACK, SDLK_UNKNOWN, "back"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "back"},
        {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, "volumeUp"},
        {SDL_SCANCODE_VOLUMEDOWN, SDLK_VOLUMEDOWN, "volumeDown"},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, "mute"},
        {SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE, "mute"},
        {SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, "audioPlay"},
        {SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, "audioNext"},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, "Return"},
    };
    std::vector<std::string> seen;
    engine->setKeyHandler([&seen](const sw::KeyEvent& e) {
        seen.push_back(e.name + " " + sw::keyPhaseName(e.phase));
        return !sw::isSoundKey(e.name);
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.scancode, c.sym);
        key(SDL_KEYUP, c.scancode, c.sym);
        expected.push_back(std::string(c.name) + " down");
        expected.push_back(std::string(c.name) + " up");
    }
    ASSERT_TRUE(frame(33));
    EXPECT_EQ(seen, expected);
    // The script's and SDL's names of the same keys.
    EXPECT_EQ(sw::keyEventNamed("AC Back", KeyPhase::up).name, "back");
    EXPECT_EQ(sw::keyEventNamed("AudioPlay", KeyPhase::up).name, "audioPlay");
    EXPECT_EQ(sw::keyEventNamed("mute", KeyPhase::up).name, "mute");
    EXPECT_TRUE(sw::isSoundKey("volumeUp"));
    EXPECT_FALSE(sw::isSoundKey("back"));
}

TEST_F(EventFixture, InTheBackgroundTheClockStandsStillTheSoundPausesAndRequestsGoOn) {
    auto& audio = static_cast<sw::RecordingPlatform&>(engine->platform()).recordingAudio();
    const sw::SoundId music = audio.load("music.mp3");
    const sw::SoundId other = audio.load("other.wav");
    ASSERT_EQ(audio.play(music, {.channel = 1}), 1);
    ASSERT_EQ(audio.play(other, {.channel = 2}), 2);
    // The game paused this one itself: the return must leave it paused.
    audio.pause(2);

    std::vector<LifeEvent> heard;
    engine->setLifecycleHandler([&heard](LifeEvent e) { heard.push_back(e); });
    std::vector<sw::Ms> fired;
    engine->after(500, [&] { fired.push_back(engine->now()); });
    int polls = 0;
    engine->addPoller([&polls] { ++polls; });
    auto marker = sw::newRect(engine->stage(), 0, 0, 10, 10);
    engine->tweenTo(marker, {.time = 1000, .x = 1000.0f});

    ASSERT_TRUE(frame(0));
    ASSERT_TRUE(frame(300));
    EXPECT_FLOAT_EQ(marker->x(), 300.0f);

    app(SDL_APP_WILLENTERBACKGROUND);
    app(SDL_APP_DIDENTERBACKGROUND);
    // A touch under way when the app leaves ends nowhere; what comes in meanwhile waits.
    finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f);
    ASSERT_TRUE(frame(333));
    EXPECT_TRUE(engine->inBackground());
    EXPECT_EQ(heard, std::vector<LifeEvent>{LifeEvent::background});
    EXPECT_TRUE(audio.isPaused(1));
    EXPECT_TRUE(audio.isPaused(2));
    const int pollsBefore = polls;
    for (sw::Ms t = 366; t < 5000; t += 33)
        ASSERT_TRUE(frame(t));
    // Pollers ran (requests go on); the clock, the timer and the tween stood still.
    EXPECT_GT(polls, pollsBefore);
    EXPECT_EQ(engine->now(), 300);
    EXPECT_TRUE(fired.empty());
    EXPECT_FLOAT_EQ(marker->x(), 300.0f);
    EXPECT_TRUE(touches.empty());

    app(SDL_APP_WILLENTERFOREGROUND);
    ASSERT_TRUE(frame(5000));
    EXPECT_TRUE(engine->inBackground()) << "only DIDENTERFOREGROUND brings the app back";
    app(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(frame(5033));
    EXPECT_FALSE(engine->inBackground());
    EXPECT_EQ(heard, (std::vector<LifeEvent>{LifeEvent::background, LifeEvent::foreground}));
    EXPECT_FALSE(audio.isPaused(1));
    EXPECT_TRUE(audio.isPaused(2));
    // The app goes on from where it stood: 200 ms later the timer fires at its own time.
    EXPECT_EQ(engine->now(), 300);
    ASSERT_TRUE(frame(5233));
    EXPECT_EQ(fired, std::vector<sw::Ms>{500});
    EXPECT_FLOAT_EQ(marker->x(), 500.0f);
    // The finger that landed in the background was ignored, and so is its lift.
    finger(SDL_FINGERUP, 1, 1, 0.5f, 0.5f);
    ASSERT_TRUE(frame(5266));
    EXPECT_TRUE(touches.empty());
}

TEST_F(EventFixture, APhoneThatBlocksWhileAwayHearsBothAtOnceAndTheTimeAwayStillDoesNotCount) {
    std::vector<sw::Ms> fired;
    engine->after(500, [&] { fired.push_back(engine->now()); });
    ASSERT_TRUE(frame(0));
    ASSERT_TRUE(frame(400));
    // SDL on Android blocks the loop while the app is away and queues the four events; the
    // next pump sees them all, ten seconds later.
    app(SDL_APP_WILLENTERBACKGROUND);
    app(SDL_APP_DIDENTERBACKGROUND);
    app(SDL_APP_WILLENTERFOREGROUND);
    app(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(frame(10'400));
    EXPECT_FALSE(engine->inBackground());
    EXPECT_EQ(engine->now(), 400);
    EXPECT_TRUE(fired.empty());
    ASSERT_TRUE(frame(10'500));
    EXPECT_EQ(fired, std::vector<sw::Ms>{500});
}

TEST_F(EventFixture, AMinimisedOrHiddenWindowIsTheBackgroundOnAComputer) {
    std::vector<LifeEvent> heard;
    engine->setLifecycleHandler([&heard](LifeEvent e) { heard.push_back(e); });
    // A window that shows at the start is no return from anywhere.
    window(SDL_WINDOWEVENT_SHOWN);
    ASSERT_TRUE(frame(0));
    EXPECT_TRUE(heard.empty());
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(frame(33));
    EXPECT_TRUE(engine->inBackground());
    window(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(frame(66));
    EXPECT_FALSE(engine->inBackground());
    window(SDL_WINDOWEVENT_HIDDEN);
    window(SDL_WINDOWEVENT_SHOWN);
    // Losing the focus to another window is not leaving.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(frame(99));
    EXPECT_FALSE(engine->inBackground());
    EXPECT_EQ(heard, (std::vector<LifeEvent>{LifeEvent::background, LifeEvent::foreground,
                                             LifeEvent::background, LifeEvent::foreground}));
    // The system ending the app ends the loop, as a closed window does.
    app(SDL_APP_TERMINATING);
    EXPECT_FALSE(frame(132));
}

} // namespace
