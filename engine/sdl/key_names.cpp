#include "sdl/key_names.hpp"

#include <SDL.h>

namespace sw {

namespace {

std::string sdlName(int sdlKeycode) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    return name != nullptr ? std::string(name) : std::string();
}

} // namespace

std::string keyName(int sdlKeycode) {
    switch (sdlKeycode) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return "back";
    case SDLK_VOLUMEUP:
        return "volumeUp";
    case SDLK_VOLUMEDOWN:
        return "volumeDown";
    default:
        break;
    }
    return sdlName(sdlKeycode);
}

KeyEvent keyEventOf(int sdlKeycode, KeyPhase phase) {
    return {keyName(sdlKeycode), phase, sdlName(sdlKeycode)};
}

} // namespace sw
