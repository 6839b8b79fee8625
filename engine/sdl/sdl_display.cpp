/*
 * Builds either a window or an in-memory surface, and one SDL renderer that draws to it. The
 * constructor settles the size first, then makes the target, then its renderer; present() and
 * savePng() both work on that renderer. Which of the window and surface pointers is set tells the
 * later calls which kind of display this is.
 */
#include "sdl/sdl_display.hpp"

#include "sdl/screenshot.hpp"
#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace sw {

WindowSize fitInside(WindowSize window, WindowSize room) {
    const bool tooWide = room.width > 0 && window.width > room.width;
    const bool tooHigh = room.height > 0 && window.height > room.height;
    if (!tooWide && !tooHigh) return window;
    const double w = window.width;
    const double h = window.height;
    // The smaller ratio wins, so both sides fit: 1280x720 in 1000x700 gives min(0.78125, 0.972),
    // hence 1000x562. The 1e-9 below keeps a product that lands just under a whole number from
    // losing a pixel.
    double scale = 1.0;
    if (tooWide) scale = std::min(scale, room.width / w);
    if (tooHigh) scale = std::min(scale, room.height / h);
    // Rounded down, so the result never passes the room.
    return {std::max(1, static_cast<int>(std::floor(w * scale + 1e-9))),
            std::max(1, static_cast<int>(std::floor(h * scale + 1e-9)))};
}

SdlDisplay::SdlDisplay(const DisplaySetup& setup) : width_(setup.width), height_(setup.height) {
    if (setup.offscreen) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) throwSdlError("cannot make the offscreen surface");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            // The destructor does not run when the constructor throws, so what was made so far is
            // released here.
            SDL_FreeSurface(surface_);
            throwSdlError("cannot make the offscreen renderer");
        }
    } else {
        if (!setup.fullscreen && setup.fitToDisplay) {
            // The usable area leaves out the panels and docks; SDL knows it once video is up.
            SDL_Rect usable{0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
                const WindowSize fitted = fitInside({width_, height_}, {usable.w, usable.h});
                // Compared before width_ and height_ take the fitted size.
                shrunk_ = fitted != WindowSize{width_, height_};
                width_ = fitted.width;
                height_ = fitted.height;
            }
        }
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
    // SDL's default for fills and lines ignores alpha; textures carry their own blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlDisplay::~SdlDisplay() {
    // The renderer goes first, while the window or surface it draws to still exists.
    SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void SdlDisplay::present() {
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
}

// For a window, call this before present(): SDL leaves the back buffer undefined afterwards.
void SdlDisplay::savePng(const std::filesystem::path& file) const {
    saveRendererPng(renderer_, file);
}

} // namespace sw
