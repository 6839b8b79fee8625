/*
 * Turns a font name into the path of an existing file. An empty name tries the resource folder's
 * own default and then the fallback paths in order; another name must pass isPlainName before it
 * becomes part of a path, and gets no fallback. When nothing is found the search ends in an
 * AssetError, not an empty path.
 */
#include "app/font_registry.hpp"

#include "app/asset_error.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace sw {

namespace {

// Dots and slashes fail, so "../x" cannot lead out of the fonts folder. An empty name would pass,
// but find deals with it earlier.
bool isPlainName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

} // namespace

FontRegistry::FontRegistry(Resources resources, std::vector<std::filesystem::path> systemFallbacks)
    : resources_(std::move(resources)), fallbacks_(std::move(systemFallbacks)) {}

std::vector<std::filesystem::path> FontRegistry::defaultFallbacks() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
            "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
}

std::filesystem::path FontRegistry::find(const std::string& name) const {
    if (name.empty()) {
        const auto own = resources_.resolve("fonts/default.ttf");
        if (resources_.fileExists(own)) return own;
        for (const auto& p : fallbacks_) {
            if (resources_.fileExists(p)) return p;
        }
        throw AssetError("fonts/default.ttf", "no default font and no system font found");
    }
    if (!isPlainName(name)) throw AssetError("fonts/" + name, "not a valid font name");
    for (const char* ext : {".ttf", ".otf"}) {
        const auto p = resources_.resolve("fonts/" + name + ext);
        if (resources_.fileExists(p)) return p;
    }
    throw AssetError("fonts/" + name + ".ttf", "no such font (.ttf or .otf)");
}

} // namespace sw
