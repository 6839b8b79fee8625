#pragma once

#include "time/ms.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sw {

// How a run starts; filled from the command line by parseRunOptions.
struct RunOptions {
    int width = 1280;
    int height = 720;
    // A borderless window the size of the display; the screen size becomes the display's.
    bool fullscreen = false;
    // Offscreen software rendering with a virtual clock; no display or sound device needed.
    bool headless = false;
    // Stop after this much app time.
    std::optional<Ms> runMs;
    // Scripted input, see headless/script.hpp. Empty = none.
    std::string scriptPath;
    // Written when the run stops. Empty = none.
    std::string dumpPath;
    std::string screenshotPath;
    // The documents folder; empty = SDL's per-user preference path.
    std::string dataDir;
    // The resource folder; empty = <folder of the executable>/resources.
    std::string resourcesDir;
    // The name in messages ("<appName>: cannot load ...") and the window title; the app sets
    // both (appName defaults to the program's file name).
    std::string appName = "app";
    std::string windowTitle = "app";
    // The folder under the user's data directory that holds the documents when --data-dir is
    // not given; the app sets it.
    std::string documentsName = "app";
    // The program ends its process with endProcess() as soon as run() returns (run.hpp): the
    // sound then stops at the end of the run, but its device is left for the process's end to
    // close. Off for a run inside a process that goes on (a test; a phone's activity, which
    // may start the game again), which needs SDL's full close.
    bool processEndsAfterRun = false;
};

// An option the app adds to the engine's own, such as a game's "--server URL".
struct ExtraOption {
    // Without the dashes: "server".
    std::string name;
    // Shown in the help text ("URL"); empty = a flag without a value.
    std::string valueName;
    std::string help;
};

struct ParsedOptions {
    RunOptions run;
    // Extra options given, by name; a flag maps to "".
    std::map<std::string, std::string> extra;
    // --help was given: print helpText() and exit 0.
    bool help = false;
    // Not empty when the command line is wrong: print it with the help text and exit 64.
    std::string error;
};

// Parses --size WxH, --fullscreen, --headless, --run-ms N, --script FILE,
// --dump FILE, --screenshot FILE, --data-dir DIR, --resources DIR and --help, plus the extras.
// Values follow as the next argument or after '=' (--size=800x600). argv[0] is skipped; its
// file name becomes run.appName. The last of a repeated option wins. An extra that repeats a
// built-in name is filled as well as the built-in field. The app checks its extras' values.
// Checks: WxH are whole numbers 1..16384, N a whole number >= 0, paths are not empty; unknown
// options, missing values, values given to flags and stray arguments are errors.
ParsedOptions parseRunOptions(int argc, const char* const* argv,
                              const std::vector<ExtraOption>& extras = {});
ParsedOptions parseRunOptions(const std::vector<std::string>& args,
                              const std::vector<ExtraOption>& extras = {});

// The usage text for all options, the extras included.
std::string helpText(const std::string& program, const std::vector<ExtraOption>& extras = {});

} // namespace sw
