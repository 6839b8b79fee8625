#pragma once

#include "app/font_registry.hpp"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace sw {

// Open SDL_ttf fonts by (registry name, whole pixel size). Needs a running SdlSession.
class FontCache {
  public:
    explicit FontCache(FontRegistry registry);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The whole pixel size a size is drawn at: rounded, 1..2048.
    static int pixelSize(float sizePx);
    // The font `name` ("" = the default font) at `pixelSize`. Throws AssetError when the font
    // cannot be found or opened.
    TTF_Font* font(const std::string& name, int pixelSize);
    std::size_t size() const { return fonts_.size(); }

  private:
    FontRegistry registry_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

} // namespace sw
