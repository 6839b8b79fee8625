#pragma once

#include "input/key_event.hpp"

#include <string>

namespace sw {

// The engine's name of an SDL key code: Escape and Android's back key are "back", the volume
// keys "volumeUp" and "volumeDown", the mute and media keys "mute", "audioPlay", "audioStop",
// "audioNext", "audioPrev", "audioRewind", "audioFastForward"; other keys keep SDL's name
// ("Return", "A", "F1"). "" for a key SDL has no name for.
std::string keyName(int sdlKeycode);

// The event of an SDL key: its engine name, the phase and SDL's own name of the key as `key`
// ("Escape", "AC Back"). The scan code names the phone's keys (SDL_SCANCODE_AC_BACK,
// SDL_SCANCODE_VOLUMEUP, ...) whatever key code the keyboard layout gives them; other keys
// go by the key code. The name is "" for a key SDL has no name for.
KeyEvent keyEventOf(int sdlKeycode, int sdlScancode, KeyPhase phase);
// By the key code alone.
KeyEvent keyEventOf(int sdlKeycode, KeyPhase phase);

} // namespace sw
