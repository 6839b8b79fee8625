// The desktop's side of the platform: SDL's own services, a window that fits the display, and
// the window loop at 30 frames a second on SDL's clock.

#include "headless/virtual_clock.hpp"
#include "sdl/runtime.hpp"
#include "sdl/sdl_events.hpp"

#include <SDL.h>

namespace sw {

std::unique_ptr<SdlPlatform> makePlatform(SdlPlatformSetup setup, TextureCache& textures,
                                          std::ostream& log) {
    return std::make_unique<SdlPlatform>(std::move(setup), textures, log);
}

bool windowFitsDisplay() {
    return true;
}

int runWindowFrames(std::unique_ptr<Runtime> runtime, const RunOptions& options,
                    ScriptPlayer player) {
    Runtime& rt = *runtime;
    Engine& engine = rt.engine;
    SdlEventPump events;
    const Uint64 start = SDL_GetTicks64();
    std::int64_t frame = 0;
    bool drawn = false;
    while (!engine.quitRequested()) {
        if (!events.pump(engine)) break;
        ++frame;
        const WindowFrame step =
            stepWindowFrame(rt, options, player, static_cast<Ms>(SDL_GetTicks64() - start));
        drawn = step.drawn;
        if (step.last) break;
        if (step.drawn) rt.display.present();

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
    // Closing the sound device would wait for SDL's audio thread to drain two buffers
    // (some 25 ms); a process that ends right after lets the system close it.
    if (options.processEndsAfterRun) rt.audio->leaveDeviceToProcessEnd();
    return engine.exitCode();
}

} // namespace sw
