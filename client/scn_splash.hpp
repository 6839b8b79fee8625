#pragma once

// The splash, the first scene: in 7.5 s it fades in the backdrop, the logo and the maker's
// credit, moves the logo to the top of the screen, shows the wait clock and goes to the login
// scene. The backdrop and the logo stay as the background of the front scenes.
//
// Timeline (ms from the scene's start; every step has its own timer counted from the start):
//     0     the four images, transparent; the backdrop fades in over 800
//     1000  the logo fades in over 1000
//     3000  "images/by.png" fades in over 500
//     4000  the maker's logo fades in over 500
//     6500  over 500: the logo shrinks to 0.25 H high and moves to (W/2, H/6); the credit fades
//     7000  the wait clock
//     7500  the credit is removed; on to "scn_login"

#include "display/image.hpp"
#include "time/timer_group.hpp"

#include <memory>

namespace sw::client {

// The splash's images; the backdrop and the logo stay as the front scenes' background, and
// the game screen hides and shows the logo when it comes and goes.
struct SplashStaat {
    std::shared_ptr<Image> achtergrond;
    std::shared_ptr<Image> logo;
    std::shared_ptr<Image> by;
    std::shared_ptr<Image> studioLogo;
    // The timeline's steps; a new start drops the ones of the last.
    TimerGroup timers;

    SplashStaat();
    SplashStaat(const SplashStaat&) = delete;
    SplashStaat& operator=(const SplashStaat&) = delete;
};

SplashStaat& splashStaat();

// The scene's body, run once when the app goes to "scn_splash".
void scnSplash();

} // namespace sw::client
