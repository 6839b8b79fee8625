#pragma once

#include "geometry/vec2.hpp"
#include "input/key_event.hpp"
#include "input/touch_event.hpp"

#include <deque>
#include <functional>
#include <string>
#include <variant>

namespace sw {

class Group;

// A touch as the platform reports it, before dispatch.
struct TouchInput {
    TouchPhase phase = TouchPhase::began;
    Vec2 point;
};

using InputEvent = std::variant<TouchInput, KeyEvent>;

// Input gathered between frames, handed out at the start of the next frame step, and the
// app's one hardware key handler.
class Input {
  public:
    void pushTouch(TouchPhase phase, float x, float y);
    void pushKey(std::string name, KeyPhase phase);
    std::size_t queued() const { return queue_.size(); }

    // The single key handler; setting another replaces it.
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // Called for every key the handler did not consume (the platform may pass it on).
    void setUnconsumedKeyHook(std::function<void(const KeyEvent&)> hook) {
        unconsumedHook_ = std::move(hook);
    }
    // Calls the key handler; returns whether it consumed the key (false without a handler).
    bool dispatchKey(const KeyEvent& event);

    // Dispatches the queued events in arrival order: touches to `root`, keys to the handler.
    // Events queued by a listener while this runs wait for the next frame.
    void processQueue(const Group& root);

  private:
    std::deque<InputEvent> queue_;
    KeyHandler keyHandler_;
    std::function<void(const KeyEvent&)> unconsumedHook_;
};

} // namespace sw
