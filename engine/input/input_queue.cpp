#include "input/input_queue.hpp"

#include "input/touch_dispatch.hpp"

namespace sw {

void Input::pushTouch(TouchPhase phase, float x, float y) {
    queue_.push_back(TouchInput{phase, {x, y}});
}

void Input::pushKey(std::string name, KeyPhase phase) {
    queue_.push_back(KeyEvent{std::move(name), phase});
}

bool Input::dispatchKey(const KeyEvent& event) {
    bool consumed = false;
    if (keyHandler_) {
        // A copy: the handler may install another handler.
        const KeyHandler handler = keyHandler_;
        consumed = handler(event);
    }
    if (!consumed && unconsumedHook_) unconsumedHook_(event);
    return consumed;
}

void Input::processQueue(const Group& root) {
    // Only what was queued before this frame; listeners may queue more.
    std::deque<InputEvent> events;
    events.swap(queue_);
    for (const InputEvent& e : events) {
        if (const auto* touch = std::get_if<TouchInput>(&e)) {
            dispatchTouch(root, touch->phase, touch->point);
        } else {
            dispatchKey(std::get<KeyEvent>(e));
        }
    }
}

} // namespace sw
