#pragma once

// An offscreen screen with its texture and text caches and the stage renderer, and an engine
// of the same size that measures text with the fonts the frames are drawn with: what a test or
// a benchmark needs to draw real frames of a stage. Header-only, so the benchmarks use it
// without the tests' GoogleTest support.

#include "app/engine.hpp"
#include "app/resources.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_session.hpp"
#include "sdl/stage_renderer.hpp"
#include "sdl/text_cache.hpp"
#include "sdl/texture_cache.hpp"
#include "sdl/ttf_text_measurer.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace swtest {

struct OffscreenStage {
    // `resourceDir` holds the images and fonts/default.ttf.
    // `platform` serves the engine's system services (a RecordingPlatform when empty).
    OffscreenStage(int width, int height, const std::filesystem::path& resourceDir,
                   const std::string& title, std::unique_ptr<sw::Platform> platform = nullptr)
        : display(sw::DisplaySetup{width, height, false, true, title}), resources(resourceDir),
          textures(display.renderer(), resources),
          fonts(std::make_shared<sw::FontCache>(sw::FontRegistry(resources))),
          texts(display.renderer(), fonts), renderer(display.renderer(), textures, texts),
          engine(setup(width, height, fonts, std::move(platform))) {}

    // Declared in the order they are built, each from the ones before it.
    sw::SdlSession session{false};
    sw::SdlDisplay display;
    sw::Resources resources;
    sw::TextureCache textures;
    std::shared_ptr<sw::FontCache> fonts;
    sw::TextCache texts;
    sw::StageRenderer renderer;
    sw::Engine engine;

  private:
    static sw::EngineSetup setup(int width, int height, std::shared_ptr<sw::FontCache> fonts,
                                 std::unique_ptr<sw::Platform> platform) {
        sw::EngineSetup s;
        s.platform = std::move(platform);
        s.screenWidth = width;
        s.screenHeight = height;
        s.textMeasurer = std::make_shared<sw::TtfTextMeasurer>(std::move(fonts));
        return s;
    }
};

} // namespace swtest
