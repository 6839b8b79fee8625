#include "sdl/run.hpp"

#include "app/asset_error.hpp"
#include "headless/script.hpp"
#include "headless/virtual_clock.hpp"
#include "sdl/runtime.hpp"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace sw {

namespace {

// The longest the headless loop sleeps in one go while a request is in flight.
constexpr Ms busyWaitSliceMs = 10;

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
        auto rt = std::make_unique<Runtime>(options);
        if (rt->display.shrunk()) {
            std::cerr << app << ": the window is " << rt->display.width() << "x"
                      << rt->display.height() << ", shrunk from " << options.width << "x"
                      << options.height << " to fit the display\n";
        }
        // Keys the game leaves unconsumed belong to the system. SDL never traps the volume keys
        // (Android hands them to the system itself), so there is nothing to pass on here.
        if (startup) startup(rt->engine);
        if (!options.headless) return runWindowFrames(std::move(rt), options, std::move(player));
        const int code = runHeadless(*rt, options, player);
        // Closing the sound device would wait for SDL's audio thread to drain two buffers
        // (some 25 ms); a process that ends right after lets the system close it.
        if (options.processEndsAfterRun) rt->audio->leaveDeviceToProcessEnd();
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
