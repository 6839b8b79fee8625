/*
 * Loads image resources into textures and keeps them by path, so a repeated request costs one map
 * lookup. A miss decodes the file into a temporary surface, uploads it and stores the texture with
 * the surface's size. A failed load or upload throws before anything is stored, so a later request
 * tries again.
 */
#include "sdl/texture_cache.hpp"

#include "app/asset_error.hpp"
#include "sdl/sdl_error.hpp"
#include "sdl/sdl_file.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <memory>

namespace sw {

TextureCache::TextureCache(SDL_Renderer* renderer, Resources resources)
    : renderer_(renderer), resources_(std::move(resources)) {}

TextureCache::~TextureCache() {
    // The cache owns these textures and must go before the renderer that made them.
    for (auto& [path, entry] : entries_)
        SDL_DestroyTexture(entry.texture);
}

const TextureCache::Entry& TextureCache::get(const std::string& resourcePath) {
    if (auto it = entries_.find(resourcePath); it != entries_.end()) return it->second;

    // Through SDL's file access, which also reads an Android package's assets.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        IMG_Load_RW(openResource(resources_, resourcePath), 1), &SDL_FreeSurface);
    if (!surface) throw AssetError(resourcePath, sdlErrorText());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface.get());
    if (texture == nullptr)
        throw AssetError(resourcePath, "cannot make a texture: " + sdlErrorText());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Pictures are scaled to fractions of the screen; smooth them.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Later insertions do not move map nodes, so the returned reference stays valid.
    return entries_.emplace(resourcePath, Entry{texture, surface->w, surface->h}).first->second;
}

} // namespace sw
