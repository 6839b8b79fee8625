#include "sdl/sdl_session.hpp"

#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cstring>
#include <string>

namespace sw {

namespace {

// SDL's video drivers that open no window anyone can see.
bool drawsNowhere(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER names this driver (a list may name several: "x11,offscreen").
bool asked(const char* driver) {
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (wanted == nullptr || driver == nullptr) return false;
    const std::string list = std::string(",") + wanted + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

const char* noDisplayAdvice = "no display to open the window on (is DISPLAY or WAYLAND_DISPLAY "
                              "set?); run with --headless to play without one";

} // namespace

SdlSession::SdlSession(bool video) : video_(video) {
    // Android's back key must reach the game, which decides what it does.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlError(std::string(noDisplayAdvice) + " (SDL: " + sdlErrorText() + ")");
    }
    // Without a display SDL falls back to a driver that draws into memory: the window would
    // run unseen and seem to hang. Only a run that asks for such a driver gets one.
    if (video_ && drawsNowhere(SDL_GetCurrentVideoDriver()) &&
        !asked(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError(noDisplayAdvice);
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
