#pragma once

#include <filesystem>

struct SDL_Renderer;

namespace sw {

// Reads the renderer's current drawing (before it is presented) and writes it as a PNG with
// SDL_image. Throws SdlError when the pixels cannot be read or the file cannot be written.
void saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file);

} // namespace sw
