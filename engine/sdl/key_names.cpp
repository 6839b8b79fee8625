#include "sdl/key_names.hpp"

#include <SDL.h>

namespace sw {

namespace {

std::string sdlName(int sdlKeycode) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    return name != nullptr ? std::string(name) : std::string();
}

// The phone's own keys by where they sit (the scan code), whatever the keyboard layout makes
// of them; "" for every other key.
const char* phoneKeyName(int sdlScancode) {
    switch (sdlScancode) {
    case SDL_SCANCODE_AC_BACK:
        return "back";
    case SDL_SCANCODE_VOLUMEUP:
        return "volumeUp";
    case SDL_SCANCODE_VOLUMEDOWN:
        return "volumeDown";
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE:
        return "mute";
    case SDL_SCANCODE_AUDIOPLAY:
        return "audioPlay";
    case SDL_SCANCODE_AUDIOSTOP:
        return "audioStop";
    case SDL_SCANCODE_AUDIONEXT:
        return "audioNext";
    case SDL_SCANCODE_AUDIOPREV:
        return "audioPrev";
    case SDL_SCANCODE_AUDIOREWIND:
        return "audioRewind";
    case SDL_SCANCODE_AUDIOFASTFORWARD:
        return "audioFastForward";
    default:
        return "";
    }
}

} // namespace

std::string keyName(int sdlKeycode) {
    if (sdlKeycode == SDLK_ESCAPE) return "back";
    // A phone key's key code is its scan code with SDLK_SCANCODE_MASK.
    if ((sdlKeycode & SDLK_SCANCODE_MASK) != 0) {
        const std::string phone = phoneKeyName(sdlKeycode & ~SDLK_SCANCODE_MASK);
        if (!phone.empty()) return phone;
    }
    return sdlName(sdlKeycode);
}

KeyEvent keyEventOf(int sdlKeycode, int sdlScancode, KeyPhase phase) {
    const std::string phone = phoneKeyName(sdlScancode);
    return {phone.empty() ? keyName(sdlKeycode) : phone, phase, sdlName(sdlKeycode)};
}

KeyEvent keyEventOf(int sdlKeycode, KeyPhase phase) {
    return keyEventOf(sdlKeycode, SDL_SCANCODE_UNKNOWN, phase);
}

} // namespace sw
