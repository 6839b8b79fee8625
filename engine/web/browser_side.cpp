// The browser's side of the platform: the page's services (web_platform), a canvas that keeps
// the size it was asked for (the page scales it), and the frames on the page's animation
// frames at the game's 30 a second.

#include "headless/dump.hpp"
#include "headless/virtual_clock.hpp"
#include "sdl/runtime.hpp"
#include "sdl/sdl_events.hpp"
#include "web/web_platform.hpp"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <exception>
#include <iostream>
#include <string>

namespace sw {

namespace {

// An animation frame this much before a game frame is due still draws it: the page's frames
// come every 16.7 ms on most screens, a little early or late.
constexpr double frameSlackMs = 4.0;

// The run of the page: there is one, and it lives as long as the page.
struct BrowserRun {
    std::unique_ptr<Runtime> rt;
    RunOptions options;
    ScriptPlayer player{{}};
    SdlEventPump events;
    double start = 0;
    std::int64_t frame = 0;
    bool ended = false;
    // What the page may ask of the frames drawn so far (sw_web_frame_stats).
    std::int64_t framesDrawn = 0;
    double lastDrawnAt = 0;
    double longestGapMs = 0;
};

BrowserRun* browserRun = nullptr;

// The page hears that the game has ended (Module.onGameEnded, set by the page's script), so it
// can show what a player expects of a page whose game has closed.
void tellPageTheGameEnded(int exitCode) {
    // clang-format off
    EM_ASM({ if (Module["onGameEnded"]) Module["onGameEnded"]($0); }, exitCode);
    // clang-format on
}

void endRun(BrowserRun& run, int exitCode) {
    if (run.ended) return;
    run.ended = true;
    emscripten_cancel_main_loop();
    // Nothing plays on behind a closed game; the page keeps the rest until it goes.
    run.rt->engine.enterBackground();
    tellPageTheGameEnded(exitCode);
}

void noteDrawnFrame(BrowserRun& run, double now) {
    if (run.framesDrawn == 0) {
        // The page hears of the first frame on the screen (its start-up time).
        // clang-format off
        EM_ASM({ if (Module["onFirstFrame"]) Module["onFirstFrame"](); });
        // clang-format on
    } else {
        run.longestGapMs = std::max(run.longestGapMs, now - run.lastDrawnAt);
    }
    ++run.framesDrawn;
    run.lastDrawnAt = now;
}

void browserFrame(void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (run.ended) return;
    Engine& engine = run.rt->engine;
    try {
        const double now = emscripten_get_now();
        const double due = run.start + static_cast<double>(VirtualClock::frameTime(run.frame + 1));
        if (now + frameSlackMs < due) return;
        ++run.frame;
        // After a long stall (a tab in the background gets no frames), count afresh rather
        // than rushing to catch up.
        if (now - due > 250) run.frame = static_cast<std::int64_t>((now - run.start) * 30 / 1000);

        if (!run.events.pump(engine)) {
            endRun(run, engine.exitCode());
            return;
        }
        const WindowFrame step =
            stepWindowFrame(*run.rt, run.options, run.player, static_cast<Ms>(now - run.start));
        if (step.last) {
            endRun(run, engine.exitCode());
            return;
        }
        if (step.drawn) {
            run.rt->display.present();
            noteDrawnFrame(run, now);
        }
    } catch (const std::exception& e) {
        std::cerr << run.options.appName << ": " << e.what() << "\n";
        endRun(run, 1);
    } catch (...) {
        std::cerr << run.options.appName << ": stopped by an unknown error\n";
        endRun(run, 1);
    }
}

// SDL hears of the page's visibility first and queues it as a window hidden or shown; a page
// in the background gets no animation frames to take it from the queue, so it is taken at once,
// and the sound pauses as the page goes.
EM_BOOL onVisibilityChange(int /*eventType*/, const EmscriptenVisibilityChangeEvent* /*event*/,
                           void* arg) {
    auto& run = *static_cast<BrowserRun*>(arg);
    if (!run.ended && !run.events.pump(run.rt->engine)) endRun(run, run.rt->engine.exitCode());
    return EM_FALSE;
}

} // namespace

std::unique_ptr<SdlPlatform> makePlatform(SdlPlatformSetup setup, TextureCache& textures,
                                          std::ostream& log) {
    return std::make_unique<WebPlatform>(std::move(setup), textures, log);
}

bool windowFitsDisplay() {
    return false;
}

int runWindowFrames(std::unique_ptr<Runtime> rt, const RunOptions& options, ScriptPlayer player) {
    static BrowserRun run;
    run.rt = std::move(rt);
    run.options = options;
    run.player = std::move(player);
    run.start = emscripten_get_now();
    browserRun = &run;
    emscripten_set_visibilitychange_callback(&run, EM_FALSE, onVisibilityChange);
    // 0: the page's animation frames; the frame function keeps to 30 a second itself. The
    // last argument leaves main() here for good, as a phone's loop would never return.
    emscripten_set_main_loop_arg(browserFrame, &run, 0, EM_TRUE);
    return 0;
}

} // namespace sw

// The browser's back (a phone's back gesture in the browser) as the phone's back key; the page
// calls it (page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void sw_web_back_key() {
    sw::BrowserRun* run = sw::browserRun;
    if (run == nullptr || run->ended) return;
    run->rt->engine.input().pushKey("back", sw::KeyPhase::down);
    run->rt->engine.input().pushKey("back", sw::KeyPhase::up);
}

// The display list of the last frame as the JSON of --dump (the page's Module.displayList()),
// so that a test in the browser finds what is on the screen as the desktop's tests do. The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sw_web_display_list() {
    static std::string json;
    sw::BrowserRun* run = sw::browserRun;
    if (run == nullptr) return "";
    sw::Engine& engine = run->rt->engine;
    json = sw::dumpJson(engine.stage(), engine.now(), engine.screenWidth(), engine.screenHeight());
    return json.c_str();
}

// The frames drawn so far and the longest time between two of them, in ms, as "N MS"; the
// count starts again at each call (for the page's figures: frames a second and the longest
// frame over a stretch of play).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sw_web_frame_stats() {
    static std::string text;
    sw::BrowserRun* run = sw::browserRun;
    if (run == nullptr) return "0 0";
    text = std::to_string(run->framesDrawn) + " " + std::to_string(run->longestGapMs);
    run->framesDrawn = 0;
    run->longestGapMs = 0;
    return text.c_str();
}
