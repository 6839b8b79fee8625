#pragma once

// The hardware key handler, installed once at start-up.
//
// - The volume keys and the other sound keys (mute, the media keys) are not consumed, so the
//   system acts on them.
// - The back key, when released on the game screen, leaves the game for the main menu: it ends
//   a running tutorial, closes the keypad and the keyboard, removes any open place or fight
//   overlay, tears the game screen down and 1300 ms later sends "check". The computer's Escape
//   is the back key too, except where an open keypad or place takes it as its own way out.
// - The back key, when released on the main menu, asks whether to quit.
// - Every other key event, the back key going down included, is consumed and does nothing, so
//   the back key never leaves the app by itself.
//
// The back key does not wait for actiesMogelijk, but on the game screen an open alert holds
// it: it does nothing until the alert is answered, so no alert outlives its screen and no
// answer is dropped.

#include "app/engine.hpp"
#include "input/key_event.hpp"

namespace sw::client {

// The app's life cycle, installed once at start-up: back from the background, the game screen
// refreshes from the server when it is shown (verversNaTerugkeer). The engine itself pauses
// and resumes the music and stops the clock meanwhile.
void onLevensloop(LifeEvent event);

// Returns whether the event was consumed.
bool onKeyEvent(const KeyEvent& event);

// The back key's way from the game screen to the main menu.
void verlaatGameScreenNaarMenu();

} // namespace sw::client
