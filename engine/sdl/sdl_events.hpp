#pragma once

#include <cstdint>

union SDL_Event;

namespace sw {

class Engine;

// What the frame loop takes from SDL's event queue, between two frames.
//
// Touches: one pointer at a time, a finger or the left mouse button, becomes the touch
// "began", "moved", "ended". A finger's point is SDL's normalised position times the screen
// (the engine's width and height). Only the first finger counts: a second finger that lands
// while the first is down, and everything it does, is ignored, as is the mouse while a finger
// is down (and a finger while the mouse button is held). SDL's mouse events made from touches
// (SDL_TOUCH_MOUSEID) and its touches made from the mouse (SDL_MOUSE_TOUCHID) are ignored,
// so one finger is one touch.
//
// Keys: key down and up (no repeats), by the engine's key names (sdl/key_names.hpp); typed
// text goes to the input as text.
//
// The life cycle: SDL_APP_WILLENTERBACKGROUND and SDL_APP_DIDENTERBACKGROUND (a phone's home
// key, another app in front) and, on a computer, a minimised or hidden window send the app to
// the background (Engine::enterBackground); SDL_APP_DIDENTERFOREGROUND and a window restored,
// maximised or shown bring it back (Engine::enterForeground). SDL_APP_WILLENTERFOREGROUND changes
// nothing yet. A touch under way when the app leaves is dropped without an "ended", so it
// acts nowhere, and touches in the background are ignored.
class SdlEventPump {
  public:
    // Takes every event waiting in SDL's queue; returns false when the app must end (the
    // window closed, or the system ends the app: SDL_QUIT, SDL_APP_TERMINATING).
    bool pump(Engine& engine);
    // One event; returns false for an event that ends the app.
    bool handle(Engine& engine, const SDL_Event& event);

  private:
    enum class Pointer { none, mouse, finger };
    Pointer pointer_ = Pointer::none;
    // The finger that is down (when pointer_ is finger).
    std::int64_t touchId_ = 0;
    std::int64_t fingerId_ = 0;
};

} // namespace sw
