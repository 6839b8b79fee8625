#pragma once

#include "app/engine.hpp"
#include "app/options.hpp"

#include <functional>

namespace sw {

// Runs the app: sets up SDL (a window, or offscreen when headless), builds the Engine with the
// SDL platform and real font measurement, calls `startup` once (at app time 0), then runs frames
// until the app quits (engine.requestQuit), the window closes, the script says quit or --run-ms
// is reached. Writes the --dump and --screenshot files at the end.
//
// Window: 30 frames per second from SDL's clock. Headless: frame n at round(n * 1000 / 30) ms
// of a virtual clock, as fast as possible; before each frame, while engine.busy(), the clock
// stands still and only the pollers run (sleeping through engine.waitWhileBusy). Headless frames
// are drawn only for screenshots, but every frame looks up the images and texts a drawing would
// need, so a missing asset fails in the frame that first shows it.
// --run-ms N: the last frame is at exactly N ms.
// Script commands due by a frame act in that frame: touches and keys are queued before its step
// (a tap is "began" then "ended", a key "down" then "up"); dump, shot and quit come after it.
//
// Returns the process exit code: engine.exitCode() after a normal end; 2 after an AssetError
// ("<appName>: cannot load <path>: <reason>" on stderr); 1 for any other failure (a bad
// script, SDL that cannot start, a file that cannot be written, an exception from the game),
// with a message on stderr.
int run(const RunOptions& options, const std::function<void(Engine&)>& startup);

// Whether this build may end its process with endProcess(): not on Android, whose activity may
// run the game again in the same process and must see SDL closed properly, nor under a
// sanitizer, whose leak and race checks run at exit.
#if defined(__ANDROID__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool fastProcessEndAllowed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer) || __has_feature(leak_sanitizer)
inline constexpr bool fastProcessEndAllowed = false;
#else
inline constexpr bool fastProcessEndAllowed = true;
#endif
#else
inline constexpr bool fastProcessEndAllowed = true;
#endif

// Ends the process at once with `exitCode`, after a run with processEndsAfterRun: flushes the
// standard streams, then leaves without exit-time destructors and atexit handlers, so nothing
// is torn down beside SDL's audio thread, which still runs; the system closes the sound
// device and reclaims the memory. Every file the run wrote is closed by then.
[[noreturn]] void endProcess(int exitCode);

} // namespace sw
