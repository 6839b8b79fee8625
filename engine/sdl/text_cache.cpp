/*
 * Keeps rendered texts as textures, so a text that is drawn again with the same font, size, colour
 * and alignment costs a lookup instead of a rendering. A miss renders the lines, pastes them on
 * one page and uploads it, then drops the longest unused entries until the limits hold. The map
 * owns the entries and the list keeps their order of use, newest first; both must hold the same
 * keys, and the byte total must match the entries.
 */
#include "sdl/text_cache.hpp"

#include "sdl/sdl_error.hpp"
#include "sdl/ttf_text_measurer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace sw {

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

} // namespace

// Each step feeds the running hash back in through the shifts, so the order of the fields matters
// and equal values do not simply cancel out.
std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(k.font));
    mix(static_cast<std::size_t>(k.pixelSize));
    mix(k.rgb);
    mix(static_cast<std::size_t>(k.align));
    return h;
}

// At least one entry is allowed, because the text just asked for has to stay for its caller.
TextCache::TextCache(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts,
                     std::size_t byteBudget, std::size_t maxEntries)
    : renderer_(renderer), fonts_(std::move(fonts)), byteBudget_(byteBudget),
      maxEntries_(std::max<std::size_t>(maxEntries, 1)) {}

TextCache::~TextCache() {
    clear();
}

// Texture pointers handed out by get are dead after this. SDL destroys a renderer's textures along
// with it, so the cache has to be cleared while its renderer still exists.
void TextCache::clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.value.texture != nullptr) SDL_DestroyTexture(entry.value.texture);
    }
    entries_.clear();
    lru_.clear();
    bytes_ = 0;
}

// The cache keeps ownership of the returned texture, and a later get may evict it, so use it
// before asking for another text.
TextTexture TextCache::get(const std::string& font, float sizePx, Color color, TextAlign align,
                           const std::string& text) {
    // Alpha is left out of the key on purpose for callers to apply when drawing. Red 0x12, green
    // 0x34 and blue 0x56 pack into 0x123456, which render takes apart again.
    Key key{font, FontCache::pixelSize(sizePx),
            (std::uint32_t{color.r8()} << 16) | (std::uint32_t{color.g8()} << 8) | color.b8(),
            align, text};
    if (auto it = entries_.find(key); it != entries_.end()) {
        ++hits_;
        // Moves the node to the front without copying it, so the iterator stored in the entry
        // stays valid.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.value;
    }
    ++misses_;
    // Runs before the list and map change, so an exception leaves the two in step.
    const TextTexture value = render(key);
    const std::size_t bytes =
        static_cast<std::size_t>(value.width) * static_cast<std::size_t>(value.height) * 4u;
    // The list copies the key before the map takes it by move; the other order would store an
    // emptied key.
    lru_.push_front(key);
    entries_.emplace(std::move(key), Entry{value, bytes, lru_.begin()});
    bytes_ += bytes;
    evict();
    return value;
}

void TextCache::evict() {
    // The newest entry (the one just asked for) always stays.
    while (entries_.size() > 1 && (bytes_ > byteBudget_ || entries_.size() > maxEntries_)) {
        auto it = entries_.find(lru_.back());
        if (it->second.value.texture != nullptr) SDL_DestroyTexture(it->second.value.texture);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
        lru_.pop_back();
    }
}

TextTexture TextCache::render(const Key& key) {
    TTF_Font* font = fonts_->font(key.font, key.pixelSize);
    const SDL_Color ink{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8),
                        static_cast<Uint8>(key.rgb), 255};
    const auto lines = splitTextLines(key.text);
    std::vector<SurfacePtr> rendered;
    rendered.reserve(lines.size());
    int widest = 0;
    bool any = false;
    for (const std::string_view line : lines) {
        SDL_Surface* s = nullptr;
        // An empty line keeps a null surface in its slot, so the lines after it stay at their
        // height. The copy gives SDL_ttf the terminating zero a string_view lacks.
        if (!line.empty()) s = TTF_RenderUTF8_Blended(font, std::string(line).c_str(), ink);
        rendered.emplace_back(s, &SDL_FreeSurface);
        if (s != nullptr) {
            widest = std::max(widest, s->w);
            any = true;
        }
    }
    // Needs at least one line. With font height 20 and line skip 24, three lines take 20 + 2 * 24
    // = 68.
    const int height =
        TTF_FontHeight(font) + static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font);
    // A text with nothing visible gives a null texture, which get caches too and drawText skips.
    if (!any || widest <= 0 || height <= 0) return {nullptr, widest, std::max(height, 0)};

    const SurfacePtr page(
        SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface);
    if (!page) throwSdlError("cannot make a text surface");
    // Transparent ink, not transparent black, so smooth scaling leaves no dark fringe.
    SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, ink.r, ink.g, ink.b, 0));
    const int skip = TTF_FontLineSkip(font);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i].get();
        if (s == nullptr) continue;
        int x = 0;
        // In a page 100 wide, a line of 60 starts at 20 when centred and at 40 when right-aligned.
        if (key.align == TextAlign::center) x = (widest - s->w) / 2;
        if (key.align == TextAlign::right) x = widest - s->w;
        SDL_Rect dst{x, static_cast<int>(i) * skip, s->w, s->h};
        // Copy the glyphs' coverage as it is; blending onto the clear page would darken it.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, nullptr, page.get(), &dst);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, page.get());
    if (texture == nullptr) throwSdlError("cannot make a text texture");
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return {texture, widest, height};
}

} // namespace sw
