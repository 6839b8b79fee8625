#pragma once
// What a run of the app owns on SDL, and the pieces of the frame loop that every side of the
// platform shares (the desktop's window loop, the headless loop, the browser's animation
// frames).

#include "app/engine.hpp"
#include "app/options.hpp"
#include "app/resources.hpp"
#include "headless/script.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/sdl_audio.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_platform.hpp"
#include "sdl/sdl_session.hpp"
#include "sdl/stage_renderer.hpp"
#include "sdl/text_cache.hpp"
#include "sdl/texture_cache.hpp"

// The renderer keeps SDL values whole, so whoever destroys a Runtime needs their types.
#include <SDL.h>
#include <memory>
#include <vector>

namespace sw {

// Everything a run owns, in the order it is built (and the reverse order it is torn down:
// the engine and its platform go before the caches, the caches before the renderer).
struct Runtime {
    explicit Runtime(const RunOptions& options);

    SdlSession session;
    SdlDisplay display;
    Resources resources;
    TextureCache textures;
    std::shared_ptr<FontCache> fonts;
    TextCache texts;
    StageRenderer renderer;
    // The platform's, which the engine owns.
    SdlAudio* audio = nullptr;
    Engine engine;

  private:
    EngineSetup makeSetup(const RunOptions& options);
};

// Feeds the input of the script commands due by a frame; returns the commands that act after
// the frame has been drawn (dump, shot, quit), in script order.
std::vector<ScriptCommand> feedScript(Engine& engine, ScriptPlayer& player, Ms frameTime);

// Runs the dump/shot/quit commands of a frame; returns whether the script said quit. A shot
// needs the frame drawn: `drawn` says whether it is, and is set once it has been.
bool actOnScript(Runtime& rt, const std::vector<ScriptCommand>& commands, bool& drawn);

// One frame of a run with a window at the loop's time `loopTime`: the script's input due by
// then, the step, the drawing (none in the background, where the step only polls the network)
// and the script's commands after it. `last`: the run ends with this frame (the script said
// quit, --run-ms is reached, which the frame then falls on exactly, or the app quits); the
// frame is then not presented.
struct WindowFrame {
    bool drawn = false;
    bool last = false;
};
WindowFrame stepWindowFrame(Runtime& rt, const RunOptions& options, ScriptPlayer& player,
                            Ms loopTime);

// Writes the --dump and --screenshot files of a run that has stopped.
void writeEndFiles(Runtime& rt, const RunOptions& options, bool drawn);

// --- the side of the platform, chosen by the build ----------------------------------------
// The desktop's (sdl/desktop_side.cpp) or the browser's (web/browser_side.cpp).

// The system services of this side.
std::unique_ptr<SdlPlatform> makePlatform(SdlPlatformSetup setup, TextureCache& textures,
                                          std::ostream& log);

// Whether a window asked larger than the display is shrunk to fit it. A browser's canvas is
// scaled to the page instead, so it keeps the size it was asked for.
bool windowFitsDisplay();

// Runs the frames of a run with a window until it ends and returns the exit code; takes the
// runtime, which this side tears down. A browser runs its frames on the page's animation
// frames and never returns: the page's life is the app's.
int runWindowFrames(std::unique_ptr<Runtime> rt, const RunOptions& options, ScriptPlayer player);

} // namespace sw
