#include "sdl/font_cache.hpp"

#include "app/asset_error.hpp"
#include "sdl/sdl_error.hpp"
#include "sdl/sdl_file.hpp"

#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace sw {

FontCache::FontCache(FontRegistry registry) : registry_(std::move(registry)) {}

FontCache::~FontCache() {
    // A text held by the game can keep this cache alive past the end of the SDL session; once
    // TTF_Quit has run, every font is already gone and closing one again would crash.
    if (TTF_WasInit() == 0) return;
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
}

int FontCache::pixelSize(float sizePx) {
    if (!std::isfinite(sizePx)) return 1;
    return static_cast<int>(std::clamp(std::lround(sizePx), 1L, 2048L));
}

TTF_Font* FontCache::font(const std::string& name, int pixelSize) {
    const auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::filesystem::path file = registry_.find(name);
    // SDL_ttf's point size at its default 72 dpi is the em size in pixels.
    // Through SDL's file access, which also reads an Android package's assets.
    SDL_RWops* rw = openFile(file);
    TTF_Font* font = rw == nullptr ? nullptr : TTF_OpenFontRW(rw, 1, pixelSize);
    if (font == nullptr) {
        throw AssetError(name.empty() ? std::string("fonts/default.ttf") : "fonts/" + name,
                         "cannot open " + file.string() + ": " + sdlErrorText());
    }
    fonts_.emplace(key, font);
    return font;
}

} // namespace sw
