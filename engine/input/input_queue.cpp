/*
 * Collects touches, keys and typed text in one queue and delivers them in arrival order when
 * processQueue runs. Touches go to the display tree. Keys and text go to the listeners, newest
 * first, until one consumes the event; a key left over goes on to the key handler and then to the
 * unconsumed hook.
 */
#include "input/input_queue.hpp"

#include "input/touch_dispatch.hpp"

#include <algorithm>

namespace sw {

void Input::pushTouch(TouchPhase phase, float x, float y) {
    queue_.push_back(TouchInput{phase, {x, y}});
}

void Input::pushKey(const std::string& name, KeyPhase phase) {
    queue_.push_back(keyEventNamed(name, phase));
}

void Input::pushKey(KeyEvent event) {
    queue_.push_back(std::move(event));
}

void Input::pushText(std::string text) {
    // Empty text is dropped, so it never reaches a listener.
    if (!text.empty()) queue_.push_back(TextEvent{std::move(text)});
}

// The queue keeps a weak reference and the caller owns the handle. Releasing the last copy removes
// the listener, so a discarded result unregisters it at once.
std::shared_ptr<const KeyListener> Input::addKeyListener(KeyListener listener) {
    auto handle = std::make_shared<const KeyListener>(std::move(listener));
    listeners_.push_back(handle);
    return handle;
}

std::size_t Input::keyListeners() const {
    // Expired entries stay in the list until the next key or text dispatch, so they are left out
    // of the count.
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const auto& l) { return !l.expired(); }));
}

std::vector<std::shared_ptr<const KeyListener>> Input::liveListeners() {
    std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
    std::vector<std::shared_ptr<const KeyListener>> live;
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        // The locked pointers keep each listener alive for the whole dispatch, even if its owner
        // lets go meanwhile.
        if (auto l = it->lock()) live.push_back(std::move(l));
    }
    return live;
}

bool Input::dispatchKey(const KeyEvent& event) {
    // A snapshot: a listener may open or close widgets (add or drop listeners) while it runs.
    for (const auto& listener : liveListeners()) {
        // A consumed key ends here and reaches neither the handler nor the hook.
        if (listener->key && listener->key(event)) return true;
    }
    bool consumed = false;
    if (keyHandler_) {
        // A copy: the handler may install another handler.
        const KeyHandler handler = keyHandler_;
        consumed = handler(event);
    }
    if (!consumed && unconsumedHook_) unconsumedHook_(event);
    return consumed;
}

bool Input::dispatchText(const TextEvent& event) {
    for (const auto& listener : liveListeners()) {
        if (listener->text && listener->text(event)) return true;
    }
    return false;
}

void Input::processQueue(const Group& root) {
    // Only what was queued before this frame; listeners may queue more.
    std::deque<InputEvent> events;
    // Swapping also keeps the loop valid, since new events go into the now empty queue_ and wait
    // for the next call.
    events.swap(queue_);
    for (const InputEvent& e : events) {
        if (const auto* touch = std::get_if<TouchInput>(&e)) {
            dispatchTouch(root, touch->phase, touch->point);
        } else if (const auto* key = std::get_if<KeyEvent>(&e)) {
            dispatchKey(*key);
        } else {
            dispatchText(std::get<TextEvent>(e));
        }
    }
}

} // namespace sw
