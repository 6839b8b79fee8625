#pragma once

#include "app/resources.hpp"

#include <string>

struct SDL_RWops;

namespace sw {

// Resource files through SDL's file access (SDL_RWFromFile): plain files on a computer, and on
// Android also the assets inside the app's package, which SDL opens by their relative path.
// A directory does not count as a file.
FileAccess sdlFileAccess();

// The resource opened for reading, for IMG_Load_RW, TTF_OpenFontRW, Mix_LoadWAV_RW and
// Mix_LoadMUS_RW (which take it over when told to free it). Throws AssetError ("no such file")
// when it cannot be opened, and for a path Resources::resolve refuses.
SDL_RWops* openResource(const Resources& resources, const std::string& resourcePath);
// A file by its path (a resolved resource, or a system font).
SDL_RWops* openFile(const std::filesystem::path& file);

} // namespace sw
