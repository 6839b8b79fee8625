#pragma once

#include "app/resources.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace sw {

// Finds font files by name: a name such as "grimdale" is resources/fonts/grimdale.ttf, or
// .otf when there is no .ttf; the default font "" is resources/fonts/default.ttf. Only when the
// default font is missing does a system font serve (the first existing fallback path). Files
// are looked for through the resource folder's file access.
class FontRegistry {
  public:
    explicit FontRegistry(Resources resources,
                          std::vector<std::filesystem::path> systemFallbacks = defaultFallbacks());

    // The font file for `name`. Names are letters, digits, '-' and '_' only. Throws AssetError
    // (naming the expected file) for a bad name or a missing font.
    std::filesystem::path find(const std::string& name) const;

    // Debian's DejaVu Sans and Liberation Sans locations.
    static std::vector<std::filesystem::path> defaultFallbacks();

  private:
    Resources resources_;
    std::vector<std::filesystem::path> fallbacks_;
};

} // namespace sw
