/*
 * Drains SDL's queue and turns each event into engine input or a background or foreground change.
 * pump() passes the events one by one to handle(), whose false result means the app must end.
 * Mouse and finger events share pointer_, which records who owns the current touch: a press claims
 * it when it is free, moves and releases count only for the owner, and a release or a trip to the
 * background frees it.
 */
#include "sdl/sdl_events.hpp"

#include "app/engine.hpp"
#include "sdl/key_names.hpp"

#include <SDL.h>

namespace sw {

namespace {

// SDL gives finger positions as fractions of the window, so x 0.5 on a screen 1280 wide becomes
// 640.
Vec2 fingerPoint(const Engine& engine, const SDL_TouchFingerEvent& f) {
    return {f.x * static_cast<float>(engine.screenWidth()),
            f.y * static_cast<float>(engine.screenHeight())};
}

} // namespace

bool SdlEventPump::pump(Engine& engine) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e) != 0) {
        // The loop goes on after a quit event, so the queue is still emptied and the events behind
        // it are handled.
        if (!handle(engine, e)) open = false;
    }
    return open;
}

bool SdlEventPump::handle(Engine& engine, const SDL_Event& e) {
    Input& in = engine.input();
    const bool pointerEvent = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                              e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
                              e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    // An app in the background takes no touches (nor the rest of one begun there).
    if (pointerEvent && engine.inBackground()) return true;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return false;

    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A touch is already under way, so this press is dropped. Its release is dropped too
        // unless the mouse owns that touch.
        if (pointer_ != Pointer::none) break;
        pointer_ = Pointer::mouse;
        in.pushTouch(TouchPhase::began, static_cast<float>(e.button.x),
                     static_cast<float>(e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || pointer_ != Pointer::mouse) break;
        // Moves count only while the left button is held.
        if ((e.motion.state & SDL_BUTTON_LMASK) == 0) break;
        in.pushTouch(TouchPhase::moved, static_cast<float>(e.motion.x),
                     static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A release whose press was never taken, such as one made in the background, must not
        // produce an "ended".
        if (pointer_ != Pointer::mouse) break;
        pointer_ = Pointer::none;
        in.pushTouch(TouchPhase::ended, static_cast<float>(e.button.x),
                     static_cast<float>(e.button.y));
        break;

    case SDL_FINGERDOWN:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || pointer_ != Pointer::none) break;
        pointer_ = Pointer::finger;
        // Both ids are kept, as a finger is told apart by its device and its own id together;
        // later moves and releases must match both.
        touchId_ = e.tfinger.touchId;
        fingerId_ = e.tfinger.fingerId;
        in.pushTouch(TouchPhase::began, fingerPoint(engine, e.tfinger).x,
                     fingerPoint(engine, e.tfinger).y);
        break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const bool ours = pointer_ == Pointer::finger && e.tfinger.touchId == touchId_ &&
                          e.tfinger.fingerId == fingerId_;
        if (!ours) break;
        const Vec2 p = fingerPoint(engine, e.tfinger);
        if (e.type == SDL_FINGERUP) {
            // Freed before the push, so the next press of either kind can begin a touch.
            pointer_ = Pointer::none;
            in.pushTouch(TouchPhase::ended, p.x, p.y);
        } else {
            in.pushTouch(TouchPhase::moved, p.x, p.y);
        }
        break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key sends repeated downs; the first one alone gets through.
        if (e.key.repeat != 0) break;
        KeyEvent key = keyEventOf(e.key.keysym.sym, e.key.keysym.scancode,
                                  e.type == SDL_KEYDOWN ? KeyPhase::down : KeyPhase::up);
        // A key with no name is dropped, since the engine tells keys apart by name.
        if (key.name.empty()) break;
        in.pushKey(std::move(key));
        break;
    }
    case SDL_TEXTINPUT:
        // Desktop SDL starts text input with the video; what is typed goes to the widget
        // that holds the keyboard (an open on-screen keyboard or keypad), if any.
        in.pushText(e.text.text);
        break;

    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        // Releases made in the background are ignored, so a pointer still claimed here would block
        // every later press. On a phone both events may arrive, and clearing it twice does no
        // harm.
        pointer_ = Pointer::none;
        engine.enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine.enterForeground();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // The same reset as for a phone, for a button held while the window disappears.
            pointer_ = Pointer::none;
            engine.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            engine.enterForeground();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace sw
