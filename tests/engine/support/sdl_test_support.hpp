#pragma once

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace swtest {

// A fresh folder under the test temp dir, removed with everything in it at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

  private:
    std::filesystem::path path_;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Writes a w x h PNG with SDL_image, each pixel's colour from `colourAt(x, y)`.
void writePng(const std::filesystem::path& file, int w, int h,
              const std::function<SDL_Color(int x, int y)>& colourAt);
// A PNG of one colour.
void writePng(const std::filesystem::path& file, int w, int h, SDL_Color colour);
// Reads a PNG back as ARGB8888; throws std::runtime_error when it cannot.
SurfacePtr loadPng(const std::filesystem::path& file);
SDL_Color pixelAt(const SDL_Surface& surface, int x, int y);
// Pixels in the box whose red, green or blue is above `threshold`.
int brightPixels(const SDL_Surface& surface, int x, int y, int w, int h, int threshold = 100);

// One second of a 440 Hz tone, 16-bit mono at 22050 Hz.
void writeToneWav(const std::filesystem::path& file);

// Debian's DejaVu Sans (fonts-dejavu-core).
std::filesystem::path dejaVuSans();
// Fills a resource folder with fonts/default.ttf (DejaVu Sans) and images/red.png (16 x 16);
// returns the folder.
std::filesystem::path makeResources(const std::filesystem::path& dir);

// Sets an environment variable for the lifetime of this value (unset when `value` is null).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

} // namespace swtest
