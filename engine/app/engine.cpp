#include "app/engine.hpp"

#include "app/recording_platform.hpp"
#include "display/factory.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sw {

Engine::Engine(EngineSetup setup)
    : screenWidth_(setup.screenWidth), screenHeight_(setup.screenHeight),
      measurer_(setup.textMeasurer ? std::move(setup.textMeasurer)
                                   : std::make_shared<FixedTextMeasurer>()),
      platform_(setup.platform ? std::move(setup.platform) : std::make_unique<RecordingPlatform>()),
      stage_(Group::create()), timers_(clock_), tweens_(clock_) {}

Engine::~Engine() {
    // Timers and handlers may hold objects of the stage; drop them first, then the stage's
    // objects turn inert so stale references elsewhere stay harmless.
    timers_.cancelAll();
    stage_->removeAll();
}

std::shared_ptr<Text> Engine::newText(Group& parent, TextStyle style, float x, float y) {
    return sw::newText(parent, measurer_, std::move(style), x, y);
}

PollerId Engine::addPoller(std::function<void()> poller) {
    const std::uint64_t id = nextPollerId_++;
    (pollersRunning_ ? addedPollers_ : pollers_).push_back(Poller{id, false, std::move(poller)});
    return PollerId{id};
}

bool Engine::removePoller(PollerId id) {
    for (auto* list : {&pollers_, &addedPollers_}) {
        for (Poller& p : *list) {
            if (p.id == id.id && !p.removed) {
                p.removed = true;
                return true;
            }
        }
    }
    return false;
}

void Engine::runPollers() {
    // A poller may add or remove pollers; additions wait in addedPollers_ so the index loop
    // below sees a list of fixed size.
    const bool nested = pollersRunning_;
    pollersRunning_ = true;
    for (std::size_t i = 0; i < pollers_.size(); ++i) {
        if (pollers_[i].removed) continue;
        const auto fn = pollers_[i].fn;
        fn();
    }
    if (nested) return;
    pollersRunning_ = false;
    for (Poller& p : addedPollers_)
        pollers_.push_back(std::move(p));
    addedPollers_.clear();
    std::erase_if(pollers_, [](const Poller& p) { return p.removed; });
}

void Engine::waitWhileBusy(Ms ms) {
    if (busyWait_) {
        busyWait_(std::max<Ms>(ms, 0));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Engine::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    beenAway_ = true;
    platform_->audio().suspend();
    if (lifecycleHandler_) {
        const auto handler = lifecycleHandler_;
        handler(LifeEvent::background);
    }
}

void Engine::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    platform_->audio().resumeSuspended();
    if (lifecycleHandler_) {
        const auto handler = lifecycleHandler_;
        handler(LifeEvent::foreground);
    }
}

void Engine::step(Ms frameTime) {
    // The time away does not count: from the last step before the app left to this one. A
    // phone's loop may not step at all while away (SDL blocks it), and hear of both the
    // leaving and the return at once; this covers that as well.
    if (beenAway_) awayMs_ += std::max<Ms>(frameTime - lastLoopTime_, 0);
    lastLoopTime_ = std::max(frameTime, lastLoopTime_);
    if (inBackground_) {
        runPollers();
        return;
    }
    beenAway_ = false;
    const Ms t = std::max(frameTime - awayMs_, clock_.now());
    const Ms delta = frame_ == 0 ? 0 : t - lastFrameTime_;
    ++frame_;
    clock_.set(t);

    input_.processQueue(*stage_);
    runPollers();
    timers_.advanceTo(t);
    tweens_.update(t);
    frameHandlers_.runAll(FrameEvent{t, delta, frame_});

    frameHandlers_.compact();
    tweens_.compact();
    lastFrameTime_ = t;
}

void Engine::requestQuit(int exitCode) {
    if (quitRequested_) return;
    quitRequested_ = true;
    exitCode_ = exitCode;
}

} // namespace sw
