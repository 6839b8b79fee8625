#pragma once

#include "app/platform.hpp"
#include "app/scenes.hpp"
#include "display/group.hpp"
#include "display/text.hpp"
#include "display/text_measurer.hpp"
#include "input/input_queue.hpp"
#include "time/clock.hpp"
#include "time/frame_handlers.hpp"
#include "time/ms.hpp"
#include "time/timers.hpp"
#include "time/tweens.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sw {

struct PollerId {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(PollerId, PollerId) = default;
};

// What the life-cycle handler hears: the app went to the background, or came back.
enum class LifeEvent { background, foreground };

struct EngineSetup {
    // The screen (window or headless surface) in pixels.
    int screenWidth = 1280;
    int screenHeight = 720;
    // How texts are measured; a FixedTextMeasurer when empty.
    std::shared_ptr<const TextMeasurer> textMeasurer;
    // The system services; a RecordingPlatform when empty.
    std::unique_ptr<Platform> platform;
};

// One value holding everything a running app has: the stage (the root group), the clock,
// timers, tweens, per-frame handlers, input, scenes and the platform. There are no globals,
// so a test makes a fresh Engine and drives it with step().
//
// The frame step, in fixed order:
//   1. input events queued since the last step (touches to the stage, keys to the handler),
//   2. pollers (the network layer delivers finished requests here, on the main thread),
//   3. timers due up to the frame time (each seeing its own due time on the clock),
//   4. tweens, sampled at the frame time,
//   5. per-frame handlers,
//   6. clean-up of removed handlers, finished tweens and cancelled timers.
// Drawing follows, outside the engine core (the run loop renders the stage after step()).
// Input, pollers, tweens and frame handlers see the clock at the frame time.
//
// The life cycle: while the app is in the background (enterBackground) a step runs only the
// pollers, so requests under way go on and their answers are handled; input waits in its
// queue, and the clock stands still, so timers, tweens and frame handlers wait too. Back in
// the foreground the clock goes on from where it stood: the time away does not count, and a
// trip or a countdown takes up where it was. The loops draw nothing in the background.
class Engine {
  public:
    explicit Engine(EngineSetup setup = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- parts ---------------------------------------------------------------------------
    Group& stage() { return *stage_; }
    const Group& stage() const { return *stage_; }
    const std::shared_ptr<Group>& stagePtr() const { return stage_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Clock& clock() { return clock_; }
    Ms now() const { return clock_.now(); }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    FrameHandlers& frameHandlers() { return frameHandlers_; }
    Input& input() { return input_; }
    Scenes& scenes() { return scenes_; }
    Platform& platform() { return *platform_; }
    const std::shared_ptr<const TextMeasurer>& textMeasurer() const { return measurer_; }

    // --- shorthands ------------------------------------------------------------------------
    TimerHandle after(Ms delay, std::function<void()> fn) {
        return timers_.after(delay, std::move(fn));
    }
    TimerHandle every(Ms interval, int count, std::function<void(const TimerTick&)> fn) {
        return timers_.every(interval, count, std::move(fn));
    }
    bool cancelTimer(TimerHandle handle) { return timers_.cancel(handle); }
    TweenHandle tweenTo(const std::shared_ptr<Object>& target, TweenSpec params) {
        return tweens_.to(target, std::move(params));
    }
    FrameHandlerId addFrameHandler(std::function<void(const FrameEvent&)> fn) {
        return frameHandlers_.add(std::move(fn));
    }
    bool removeFrameHandler(FrameHandlerId id) { return frameHandlers_.remove(id); }
    void setKeyHandler(KeyHandler handler) { input_.setKeyHandler(std::move(handler)); }
    void addScene(const std::string& name, std::function<void()> body) {
        scenes_.add(name, std::move(body));
    }
    bool gotoScene(const std::string& name) { return scenes_.gotoScene(name); }
    // A text measured with this engine's fonts, placed at (x, y) on top of `parent`.
    std::shared_ptr<Text> newText(Group& parent, TextStyle style, float x, float y);

    // --- pollers and the busy probe -----------------------------------------------------------
    // A hook run in every frame step right after the input events, and repeatedly while the
    // headless clock waits for the network. Removal from inside a poller is safe.
    PollerId addPoller(std::function<void()> poller);
    bool removePoller(PollerId id);
    // Runs the pollers once (the step does this itself).
    void runPollers();
    // The headless loop asks this before each frame: while it answers true (a request is in
    // flight) the virtual clock stands still and only the pollers run.
    //
    //     sw::net::HttpClient http(curl);
    //     engine.addPoller([&http] { http.poll(); });
    //     engine.setBusyProbe([&http] { return http.inFlight() > 0; });
    //     engine.setBusyWait([&http](sw::Ms ms) {
    //         http.waitForActivity(std::chrono::milliseconds(ms)); });
    void setBusyProbe(std::function<bool()> probe) { busyProbe_ = std::move(probe); }
    bool busy() const { return busyProbe_ && busyProbe_(); }
    // How the headless loop sleeps while busy, at most `ms` (for instance HttpClient's
    // waitForActivity); without one it sleeps 1 ms between polls.
    void setBusyWait(std::function<void(Ms)> wait) { busyWait_ = std::move(wait); }
    // Sleeps through the busy wait (or 1 ms); the headless loop calls it.
    void waitWhileBusy(Ms ms);

    // --- the life cycle ----------------------------------------------------------------------
    // The app goes to the background (a phone's home key or another app in front; a minimised
    // or hidden window): the sounds that play pause (Audio::suspend) and the handler hears
    // LifeEvent::background. A second call while in the background does nothing.
    void enterBackground();
    // Back in the foreground: the sounds paused by enterBackground play again, and the
    // handler hears LifeEvent::foreground. Does nothing while in the foreground.
    void enterForeground();
    bool inBackground() const { return inBackground_; }
    // The loop time spent in the background so far: the loop's time less the app's.
    Ms timeAway() const { return awayMs_; }
    // The single life-cycle handler; called at once, from inside enterBackground and
    // enterForeground. Setting another replaces it.
    void setLifecycleHandler(std::function<void(LifeEvent)> handler) {
        lifecycleHandler_ = std::move(handler);
    }

    // --- frame step and quitting ------------------------------------------------------------
    // Runs one frame step at the loop's time `frameTime` (see above). The app's time is the
    // loop's time less the time spent in the background (none in most runs, so the two are
    // the same); a time before the clock's is treated as the clock's time.
    void step(Ms frameTime);
    // The number of steps run so far.
    std::int64_t frameCount() const { return frame_; }

    // Asks the run loop to stop after the current frame, with this process exit code.
    void requestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

  private:
    struct Poller {
        std::uint64_t id = 0;
        bool removed = false;
        std::function<void()> fn;
    };

    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::shared_ptr<const TextMeasurer> measurer_;
    std::unique_ptr<Platform> platform_;
    std::shared_ptr<Group> stage_;
    Clock clock_;
    Timers timers_;
    Tweens tweens_;
    FrameHandlers frameHandlers_;
    Input input_;
    Scenes scenes_;
    std::vector<Poller> pollers_;
    std::vector<Poller> addedPollers_;
    bool pollersRunning_ = false;
    std::uint64_t nextPollerId_ = 1;
    std::function<bool()> busyProbe_;
    std::function<void(Ms)> busyWait_;
    std::int64_t frame_ = 0;
    Ms lastFrameTime_ = 0;
    // The loop's time of the last step, and the loop time spent in the background.
    Ms lastLoopTime_ = 0;
    Ms awayMs_ = 0;
    bool inBackground_ = false;
    // The app has been in the background since the last step in the foreground.
    bool beenAway_ = false;
    std::function<void(LifeEvent)> lifecycleHandler_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

} // namespace sw
