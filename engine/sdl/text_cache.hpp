#pragma once

#include "display/text.hpp"
#include "geometry/color.hpp"
#include "sdl/font_cache.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace sw {

// A rendered text; texture is nullptr for a text with nothing to draw (empty or blank lines).
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Rendered texts cached by (font, pixel size, colour, alignment, string), so a text that
// does not change costs nothing per frame, and a ten-millisecond typewriter tick costs one
// render of the line so far. The least recently used entries go once the textures pass the
// byte budget or the entry cap. A texture stays valid until the next get().
class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts,
              std::size_t byteBudget = 32u << 20, std::size_t maxEntries = 2048);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text drawn in `color` (its alpha is left to the draw: the texture is opaque ink).
    // Lines are laid out as TtfTextMeasurer measures them. Throws AssetError for a missing font.
    TextTexture get(const std::string& font, float sizePx, Color color, TextAlign align,
                    const std::string& text);

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }
    void clear();

  private:
    struct Key {
        std::string font;
        int pixelSize = 0;
        std::uint32_t rgb = 0;
        TextAlign align = TextAlign::left;
        std::string text;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        TextTexture value;
        std::size_t bytes = 0;
        std::list<Key>::iterator lru;
    };

    TextTexture render(const Key& key);
    void evict();

    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<FontCache> fonts_;
    std::size_t byteBudget_ = 0;
    std::size_t maxEntries_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // Most recently used first.
    std::list<Key> lru_;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

} // namespace sw
