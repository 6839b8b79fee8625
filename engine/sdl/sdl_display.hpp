#pragma once

#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace sw {

struct DisplaySetup {
    int width = 1280;
    int height = 720;
    // A borderless window covering the display; its size becomes the screen size.
    bool fullscreen = false;
    // No window: SDL's software renderer draws onto a surface in memory.
    bool offscreen = false;
    std::string title = "Straatwaarde";
    // A window asked larger than the display's usable area is shrunk to fit it; a browser's
    // canvas keeps its size, since the page scales it.
    bool fitToDisplay = true;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(WindowSize, WindowSize) = default;
};

// A window of width x height shrunk evenly until it fits inside room (both sides whole pixels,
// at least 1); a window that fits keeps its size. Room of 0 or less is no limit.
WindowSize fitInside(WindowSize window, WindowSize room);

// The screen the stage is drawn on: a window with its renderer (accelerated, or software when
// there is no accelerated one), or an offscreen surface with a software renderer. Needs an
// SdlSession with video for a window.
class SdlDisplay {
  public:
    // Throws SdlError when the window, surface or renderer cannot be made.
    explicit SdlDisplay(const DisplaySetup& setup);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // nullptr offscreen.
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return window_ == nullptr; }
    // The drawing area in pixels. A window asked larger than the display's usable area is
    // shrunk to fit it in the same proportions, so nothing of the game lies off the screen.
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the window was shrunk to fit the display.
    bool shrunk() const { return shrunk_; }

    // Shows the frame drawn since the last present (offscreen: nothing to do).
    void present();
    // Writes what has been drawn (and not yet presented) as a PNG. Throws SdlError.
    void savePng(const std::filesystem::path& file) const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool shrunk_ = false;
};

} // namespace sw
