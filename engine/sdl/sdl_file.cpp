/*
 * Wraps SDL's file handles in two callbacks, one that tests for a file and one that reads it up to
 * a limit. The callbacks close their handle before they return, while openFile and openResource
 * pass an open handle on, which the caller must close or give to an SDL loader. openFile reports
 * failure as null; openResource resolves and checks the path first and turns failure into an
 * AssetError.
 */
#include "sdl/sdl_file.hpp"

#include "app/asset_error.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>

namespace sw {

namespace {

struct Closer {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, Closer>;

} // namespace

SDL_RWops* openFile(const std::filesystem::path& file) {
    return SDL_RWFromFile(file.string().c_str(), "rb");
}

FileAccess sdlFileAccess() {
    FileAccess access;
    access.exists = [](const std::filesystem::path& file) {
        const RwPtr rw(openFile(file));
        if (!rw) return false;
        // A directory opens on Linux but reads nothing and tells a size it cannot have; an
        // empty file is a file.
        char byte = 0;
        return SDL_RWread(rw.get(), &byte, 1, 1) == 1 || SDL_RWsize(rw.get()) == 0;
    };
    access.read = [](const std::filesystem::path& file,
                     std::size_t maxBytes) -> std::optional<std::string> {
        const RwPtr rw(openFile(file));
        if (!rw) return std::nullopt;
        std::string bytes;
        std::array<char, 64 * 1024> chunk{};
        while (bytes.size() < maxBytes) {
            // Asks for no more than the room left, so a longer file comes back cut at the limit:
            // with maxBytes 100000 the reads ask for 65536 and then 34464.
            const std::size_t want = std::min(chunk.size(), maxBytes - bytes.size());
            const std::size_t got = SDL_RWread(rw.get(), chunk.data(), 1, want);
            if (got == 0) break;
            bytes.append(chunk.data(), got);
        }
        // A directory reads as nothing at all while claiming a size.
        if (bytes.empty() && SDL_RWsize(rw.get()) != 0) return std::nullopt;
        return bytes;
    };
    return access;
}

SDL_RWops* openResource(const Resources& resources, const std::string& resourcePath) {
    const std::filesystem::path file = resources.resolve(resourcePath);
    if (!resources.exists(resourcePath)) throw AssetError(resourcePath, "no such file");
    SDL_RWops* rw = openFile(file);
    if (rw == nullptr) throw AssetError(resourcePath, "no such file");
    return rw;
}

} // namespace sw
