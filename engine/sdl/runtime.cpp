/*
 * Builds the objects a run owns and supplies the frame steps its loops share. Within a frame,
 * feedScript queues the script's input before the engine steps and hands back the commands that
 * must wait, which actOnScript carries out once the stage is up to date. A drawn flag travels
 * through these steps into writeEndFiles, so a picture already rendered is not rendered again for
 * a screenshot.
 */
#include "sdl/runtime.hpp"

#include "app/font_registry.hpp"
#include "headless/dump.hpp"
#include "sdl/sdl_file.hpp"
#include "sdl/ttf_text_measurer.hpp"

#include <algorithm>
#include <iostream>

namespace sw {

namespace {

// Headless overrides fullscreen: such a run is offscreen whatever the options ask.
DisplaySetup displaySetup(const RunOptions& options) {
    DisplaySetup setup;
    setup.width = options.width;
    setup.height = options.height;
    setup.fullscreen = options.fullscreen && !options.headless;
    setup.offscreen = options.headless;
    setup.title = options.windowTitle;
    setup.fitToDisplay = windowFitsDisplay();
    return setup;
}

} // namespace

// The engine comes last because makeSetup reads the display, textures and fonts, which must exist
// by then. makeSetup also assigns audio; that member has to stay declared before engine, or its
// nullptr initializer would run afterwards and wipe the pointer.
Runtime::Runtime(const RunOptions& options)
    : session(!options.headless), display(displaySetup(options)),
      resources(options.resourcesDir.empty() ? Resources::besideExecutable()
                                             : std::filesystem::path(options.resourcesDir),
                sdlFileAccess()),
      textures(display.renderer(), resources),
      fonts(std::make_shared<FontCache>(FontRegistry(resources))), texts(display.renderer(), fonts),
      renderer(display.renderer(), textures, texts), engine(makeSetup(options)) {}

EngineSetup Runtime::makeSetup(const RunOptions& options) {
    EngineSetup setup;
    setup.screenWidth = display.width();
    setup.screenHeight = display.height();
    setup.textMeasurer = std::make_shared<TtfTextMeasurer>(fonts);
    auto platform = makePlatform(SdlPlatformSetup{options.headless, options.dataDir,
                                                  display.window(), options.documentsName},
                                 textures, std::cerr);
    // Taken before the move below, which hands over ownership but leaves the platform object where
    // it is, so the pointer holds as long as the engine keeps the platform.
    audio = &platform->audio();
    setup.platform = std::move(platform);
    return setup;
}

std::vector<ScriptCommand> feedScript(Engine& engine, ScriptPlayer& player, Ms frameTime) {
    std::vector<ScriptCommand> after;
    for (ScriptCommand& cmd : player.due(frameTime)) {
        Input& in = engine.input();
        switch (cmd.action) {
        case ScriptAction::tap:
            in.pushTouch(TouchPhase::began, cmd.x, cmd.y);
            in.pushTouch(TouchPhase::ended, cmd.x, cmd.y);
            break;
        case ScriptAction::down:
            in.pushTouch(TouchPhase::began, cmd.x, cmd.y);
            break;
        case ScriptAction::move:
            in.pushTouch(TouchPhase::moved, cmd.x, cmd.y);
            break;
        case ScriptAction::up:
            in.pushTouch(TouchPhase::ended, cmd.x, cmd.y);
            break;
        case ScriptAction::key:
            in.pushKey(cmd.argument, KeyPhase::down);
            in.pushKey(cmd.argument, KeyPhase::up);
            break;
        case ScriptAction::text:
            in.pushText(cmd.argument);
            break;
        default:
            // Dump, shot and quit need the result of the step, so they are passed back in script
            // order.
            after.push_back(std::move(cmd));
            break;
        }
    }
    return after;
}

bool actOnScript(Runtime& rt, const std::vector<ScriptCommand>& commands, bool& drawn) {
    bool quit = false;
    for (const ScriptCommand& cmd : commands) {
        if (cmd.action == ScriptAction::dump) {
            writeDump(cmd.argument, rt.engine.stage(), rt.engine.now(), rt.engine.screenWidth(),
                      rt.engine.screenHeight());
        } else if (cmd.action == ScriptAction::shot) {
            // Two shots in one frame render once: the first sets the flag, the second saves the
            // same picture.
            if (!drawn) {
                rt.renderer.render(rt.engine.stage());
                drawn = true;
            }
            rt.display.savePng(cmd.argument);
        } else if (cmd.action == ScriptAction::quit) {
            // No early return: commands after a quit in the same frame still run.
            quit = true;
        }
    }
    return quit;
}

WindowFrame stepWindowFrame(Runtime& rt, const RunOptions& options, ScriptPlayer& player,
                            Ms loopTime) {
    Engine& engine = rt.engine;
    Ms t = loopTime;
    const bool runEnds = options.runMs && t >= *options.runMs;
    // With runMs 1000 and a loop time of 1016, the last frame falls on 1000. The max keeps the
    // time from going back behind the engine's clock.
    if (runEnds) t = std::max(*options.runMs, engine.now());
    const auto after = feedScript(engine, player, t);
    engine.step(t);
    WindowFrame frame;
    if (!engine.inBackground()) {
        rt.renderer.render(engine.stage());
        frame.drawn = true;
    }
    // A shot can still draw a background frame here, which sets frame.drawn.
    const bool quit = actOnScript(rt, after, frame.drawn);
    frame.last = quit || runEnds || engine.quitRequested();
    return frame;
}

void writeEndFiles(Runtime& rt, const RunOptions& options, bool drawn) {
    if (!options.dumpPath.empty()) {
        writeDump(options.dumpPath, rt.engine.stage(), rt.engine.now(), rt.engine.screenWidth(),
                  rt.engine.screenHeight());
    }
    if (!options.screenshotPath.empty()) {
        if (!drawn) rt.renderer.render(rt.engine.stage());
        rt.display.savePng(options.screenshotPath);
    }
}

} // namespace sw
