#include "sdl/sdl_display.hpp"

#include "sdl/screenshot.hpp"
#include "sdl/sdl_error.hpp"

#include <SDL.h>

namespace sw {

SdlDisplay::SdlDisplay(const DisplaySetup& setup) : width_(setup.width), height_(setup.height) {
    if (setup.offscreen) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) throwSdlError("cannot make the offscreen surface");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            SDL_FreeSurface(surface_);
            throwSdlError("cannot make the offscreen renderer");
        }
    } else {
        const Uint32 flags =
            SDL_WINDOW_SHOWN |
            (setup.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
        window_ = SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width_, height_, flags);
        if (window_ == nullptr) throwSdlError("cannot open a window");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            SDL_DestroyWindow(window_);
            throwSdlError("cannot make a renderer for the window");
        }
        // The real drawing area: the display's size when full screen.
        if (SDL_GetRendererOutputSize(renderer_, &width_, &height_) != 0) {
            SDL_GetWindowSize(window_, &width_, &height_);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlDisplay::~SdlDisplay() {
    SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void SdlDisplay::present() {
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
}

void SdlDisplay::savePng(const std::filesystem::path& file) const {
    saveRendererPng(renderer_, file);
}

} // namespace sw
