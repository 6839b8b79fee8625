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
    // --server URL: the game server's endpoint; empty = the app's built-in one.
    std::string serverUrl;
    // The name in messages ("straatwaarde: cannot load ...") and the window title.
    std::string appName = "straatwaarde";
    std::string windowTitle = "Straatwaarde";
};

// An option the app adds to the engine's own, such as "--server URL".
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

// Parses --server URL, --size WxH, --fullscreen, --headless, --run-ms N, --script FILE,
// --dump FILE, --screenshot FILE, --data-dir DIR, --resources DIR and --help, plus the extras.
// Values follow as the next argument or after '=' (--size=800x600). argv[0] is skipped; its
// file name becomes run.appName. The last of a repeated option wins. An extra that repeats a
// built-in name (such as "server") is filled as well as the built-in field.
// Checks: WxH are whole numbers 1..16384, N a whole number >= 0, URL starts with http:// or
// https://, paths are not empty; unknown options, missing values, values given to flags and
// stray arguments are errors.
ParsedOptions parseRunOptions(int argc, const char* const* argv,
                              const std::vector<ExtraOption>& extras = {});
ParsedOptions parseRunOptions(const std::vector<std::string>& args,
                              const std::vector<ExtraOption>& extras = {});

// The usage text for all options, the extras included.
std::string helpText(const std::string& program, const std::vector<ExtraOption>& extras = {});

} // namespace sw
