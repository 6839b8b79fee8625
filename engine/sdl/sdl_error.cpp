/*
 * Copies SDL's last error text into strings and exceptions, leaving out the colon when there is no
 * text.
 */
#include "sdl/sdl_error.hpp"

#include <SDL.h>

namespace sw {

std::string sdlErrorText() {
    const char* e = SDL_GetError();
    return e != nullptr ? std::string(e) : std::string();
}

void throwSdlError(const std::string& what) {
    const std::string detail = sdlErrorText();
    throw SdlError(detail.empty() ? what : what + ": " + detail);
}

} // namespace sw
