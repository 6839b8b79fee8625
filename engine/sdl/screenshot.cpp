/*
 * Copies what the renderer has drawn into a memory surface of the same size, then encodes that
 * surface as a PNG; a failing step throws and ends the work there.
 */
#include "sdl/screenshot.hpp"

#include "sdl/sdl_error.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <memory>

namespace sw {

void saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        throwSdlError("cannot read the screen size");
    // The smart pointer frees the surface on every way out, the throws below included.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), &SDL_FreeSurface);
    if (!shot) throwSdlError("cannot make a screenshot surface");
    // The format asked for is the surface's own, since the pixels land in its memory unconverted.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0) {
        throwSdlError("cannot read the screen's pixels");
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        throwSdlError("cannot write the screenshot " + file.string());
    }
}

} // namespace sw
