#pragma once

#include "geometry/vec2.hpp"
#include "input/key_event.hpp"
#include "input/touch_event.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace sw {

class Group;

// A touch as the platform reports it, before dispatch.
struct TouchInput {
    TouchPhase phase = TouchPhase::began;
    Vec2 point;
};

using InputEvent = std::variant<TouchInput, KeyEvent, TextEvent>;

// Input gathered between frames, handed out at the start of the next frame step, and the
// app's one hardware key handler.
//
// Key listeners: an open input widget (an on-screen keyboard, a keypad) takes the computer's
// keyboard with addKeyListener and holds the returned handle while it is open. Listeners are
// asked newest first, before the key handler: a key a listener consumes goes no further, a
// key none consumes reaches the key handler as usual. Typed text goes to the listeners only,
// newest first, until one consumes it; with none it is dropped. Dropping the handle removes
// the listener (it needs no engine to do so, so a widget's state may outlive the engine).
class Input {
  public:
    void pushTouch(TouchPhase phase, float x, float y);
    // The key by either naming (see keyEventNamed).
    void pushKey(const std::string& name, KeyPhase phase);
    void pushKey(KeyEvent event);
    void pushText(std::string text);
    std::size_t queued() const { return queue_.size(); }

    // The single key handler; setting another replaces it.
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // Called for every key the handler did not consume (the platform may pass it on).
    void setUnconsumedKeyHook(std::function<void(const KeyEvent&)> hook) {
        unconsumedHook_ = std::move(hook);
    }
    // Asks the key listeners, then the key handler; returns whether the key was consumed
    // (false with neither).
    bool dispatchKey(const KeyEvent& event);
    // Hands typed text to the key listeners; returns whether one consumed it.
    bool dispatchText(const TextEvent& event);

    // Adds a listener that lives as long as the returned handle.
    [[nodiscard]] std::shared_ptr<const KeyListener> addKeyListener(KeyListener listener);
    // Listeners whose handle is still held.
    std::size_t keyListeners() const;

    // Dispatches the queued events in arrival order: touches to `root`, keys to the listeners
    // and the handler, text to the listeners. Events queued by a listener while this runs
    // wait for the next frame.
    void processQueue(const Group& root);

  private:
    // The live listeners, newest first; forgets the dropped ones.
    std::vector<std::shared_ptr<const KeyListener>> liveListeners();

    std::deque<InputEvent> queue_;
    KeyHandler keyHandler_;
    std::function<void(const KeyEvent&)> unconsumedHook_;
    // Oldest first.
    std::vector<std::weak_ptr<const KeyListener>> listeners_;
};

} // namespace sw
