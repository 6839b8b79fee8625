#include "sdl/sdl_session.hpp"

#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace sw {

SdlSession::SdlSession(bool video) : video_(video) {
    // Android's back key must reach the game, which decides what it does.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throwSdlError("cannot start SDL video");
    }
    // PNG is what the game ships; the others come for free. IMG_Quit is never called: it is
    // not reference counted and would pull the decoders from under another session.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0) {
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throwSdlError("cannot start SDL_ttf");
    }
}

SdlSession::~SdlSession() {
    TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

} // namespace sw
