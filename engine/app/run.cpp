#include "app/run.hpp"

#include "app/asset_error.hpp"
#include "app/font_registry.hpp"
#include "app/resources.hpp"
#include "headless/dump.hpp"
#include "headless/script.hpp"
#include "headless/virtual_clock.hpp"
#include "sdl/font_cache.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_events.hpp"
#include "sdl/sdl_file.hpp"
#include "sdl/sdl_platform.hpp"
#include "sdl/sdl_session.hpp"
#include "sdl/stage_renderer.hpp"
#include "sdl/text_cache.hpp"
#include "sdl/texture_cache.hpp"
#include "sdl/ttf_text_measurer.hpp"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace sw {

namespace {

// The longest the headless loop sleeps in one go while a request is in flight.
constexpr Ms busyWaitSliceMs = 10;

// Everything a run owns, in the order it is built (and the reverse order it is torn down:
// the engine and its platform go before the caches, the caches before the renderer).
struct Runtime {
    Runtime(const RunOptions& options)
        : session(!options.headless), display(DisplaySetup{options.width, options.height,
                                                           options.fullscreen && !options.headless,
                                                           options.headless, options.windowTitle}),
          resources(options.resourcesDir.empty() ? Resources::besideExecutable()
                                                 : std::filesystem::path(options.resourcesDir),
                    sdlFileAccess()),
          textures(display.renderer(), resources),
          fonts(std::make_shared<FontCache>(FontRegistry(resources))),
          texts(display.renderer(), fonts), renderer(display.renderer(), textures, texts),
          audio(nullptr), engine(makeSetup(options)) {}

    EngineSetup makeSetup(const RunOptions& options) {
        EngineSetup setup;
        setup.screenWidth = display.width();
        setup.screenHeight = display.height();
        setup.textMeasurer = std::make_shared<TtfTextMeasurer>(fonts);
        auto platform =
            std::make_unique<SdlPlatform>(SdlPlatformSetup{options.headless, options.dataDir,
                                                           display.window(), options.documentsName},
                                          textures, std::cerr);
        audio = &platform->audio();
        setup.platform = std::move(platform);
        return setup;
    }

    SdlSession session;
    SdlDisplay display;
    Resources resources;
    TextureCache textures;
    std::shared_ptr<FontCache> fonts;
    TextCache texts;
    StageRenderer renderer;
    // The platform's, which the engine owns.
    SdlAudio* audio;
    Engine engine;
};

// Feeds the input of the script commands due by a frame; returns the commands that act after
// the frame has been drawn (dump, shot, quit), in script order.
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
            after.push_back(std::move(cmd));
            break;
        }
    }
    return after;
}

// Runs the dump/shot/quit commands of a frame; returns whether the script said quit. A shot
// needs the frame drawn: `drawn` says whether it is, and is set once it has been.
bool actOnScript(Runtime& rt, const std::vector<ScriptCommand>& commands, bool& drawn) {
    bool quit = false;
    for (const ScriptCommand& cmd : commands) {
        if (cmd.action == ScriptAction::dump) {
            writeDump(cmd.argument, rt.engine.stage(), rt.engine.now(), rt.engine.screenWidth(),
                      rt.engine.screenHeight());
        } else if (cmd.action == ScriptAction::shot) {
            if (!drawn) {
                rt.renderer.render(rt.engine.stage());
                drawn = true;
            }
            rt.display.savePng(cmd.argument);
        } else if (cmd.action == ScriptAction::quit) {
            quit = true;
        }
    }
    return quit;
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

int runHeadless(Runtime& rt, const RunOptions& options, ScriptPlayer& player) {
    Engine& engine = rt.engine;
    VirtualClock clock;
    bool drawn = false;
    while (!engine.quitRequested()) {
        // The clock stands still while a request is in flight; only the pollers run, so the
        // answer arrives in the same app time whatever the network's speed.
        while (engine.busy() && !engine.quitRequested()) {
            engine.runPollers();
            if (!engine.busy()) break;
            engine.waitWhileBusy(busyWaitSliceMs);
        }
        if (engine.quitRequested()) break;

        Ms t = clock.advance();
        const bool last = options.runMs && t >= *options.runMs;
        if (last) t = std::max(*options.runMs, engine.now());
        const auto after = feedScript(engine, player, t);
        engine.step(t);
        // Drawing only when a picture is wanted keeps headless runs fast; prepare() loads what
        // a drawing would, so a missing asset fails in the frame that first shows it.
        rt.renderer.prepare(engine.stage());
        drawn = false;
        const bool quit = actOnScript(rt, after, drawn);
        if (quit || last) break;
    }
    writeEndFiles(rt, options, drawn);
    return engine.exitCode();
}

int runWindow(Runtime& rt, const RunOptions& options, ScriptPlayer& player) {
    Engine& engine = rt.engine;
    SdlEventPump events;
    const Uint64 start = SDL_GetTicks64();
    std::int64_t frame = 0;
    bool drawn = false;
    while (!engine.quitRequested()) {
        if (!events.pump(engine)) break;
        ++frame;
        Ms t = static_cast<Ms>(SDL_GetTicks64() - start);
        const bool last = options.runMs && t >= *options.runMs;
        if (last) t = std::max(*options.runMs, engine.now());
        const auto after = feedScript(engine, player, t);
        // In the background the step only polls the network, and nothing is drawn.
        engine.step(t);
        drawn = false;
        if (!engine.inBackground()) {
            rt.renderer.render(engine.stage());
            drawn = true;
        }
        const bool quit = actOnScript(rt, after, drawn);
        if (quit || last || engine.quitRequested()) break;
        if (!engine.inBackground()) rt.display.present();

        // 30 frames a second on SDL's clock; after a long stall, start counting afresh rather
        // than rushing to catch up.
        const Uint64 due = start + static_cast<Uint64>(VirtualClock::frameTime(frame));
        const Uint64 now = SDL_GetTicks64();
        if (now < due) {
            SDL_Delay(static_cast<Uint32>(due - now));
        } else if (now - due > 250) {
            frame = static_cast<std::int64_t>((now - start) * 30 / 1000);
        }
    }
    writeEndFiles(rt, options, drawn);
    return engine.exitCode();
}

} // namespace

int run(const RunOptions& options, const std::function<void(Engine&)>& startup) {
    const std::string& app = options.appName;
    try {
        // A bad script fails before anything starts.
        std::vector<ScriptCommand> script;
        if (!options.scriptPath.empty()) script = loadScript(options.scriptPath);
        ScriptPlayer player(std::move(script));

        if (options.headless) {
            // A headless run needs no sound card and should make no noise; an explicit
            // SDL_AUDIODRIVER still wins over this default.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
        }
        Runtime rt(options);
        if (rt.display.shrunk()) {
            std::cerr << app << ": the window is " << rt.display.width() << "x"
                      << rt.display.height() << ", shrunk from " << options.width << "x"
                      << options.height << " to fit the display\n";
        }
        // Keys the game leaves unconsumed belong to the system. SDL never traps the volume keys
        // (Android hands them to the system itself), so there is nothing to pass on here.
        if (startup) startup(rt.engine);
        const int code =
            options.headless ? runHeadless(rt, options, player) : runWindow(rt, options, player);
        // Closing the sound device would wait for SDL's audio thread to drain two buffers
        // (some 25 ms); a process that ends right after lets the system close it.
        if (options.processEndsAfterRun) rt.audio->leaveDeviceToProcessEnd();
        return code;
    } catch (const AssetError& e) {
        std::cerr << app << ": cannot load " << e.path() << ": " << e.reason() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << app << ": " << e.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << app << ": stopped by an unknown error\n";
        return 1;
    }
}

void endProcess(int exitCode) {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace sw
