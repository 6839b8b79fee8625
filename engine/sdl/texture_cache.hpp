#pragma once

#include "app/resources.hpp"

#include <cstddef>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace sw {

// One texture per image resource ("images/logo.png"), loaded with SDL_image on first use and
// kept for the life of the cache (the game's images are a fixed set).
class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    TextureCache(SDL_Renderer* renderer, Resources resources);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for a resource path. Throws AssetError when the file is missing or is not an
    // image SDL_image can read.
    const Entry& get(const std::string& resourcePath);
    // The texture when it is loaded already, else nullptr (nothing is read).
    const Entry* find(const std::string& resourcePath) const {
        const auto it = entries_.find(resourcePath);
        return it == entries_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return entries_.size(); }
    const Resources& resources() const { return resources_; }

  private:
    SDL_Renderer* renderer_ = nullptr;
    Resources resources_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace sw
