/*
 * Turns command-line arguments into a ParsedOptions and lays out the help text, both from the
 * builtIns table and the app's extras. parseRunOptions splits off a value, looks the name up in
 * both lists, checks whether a value belongs there and hands built-ins to applyBuiltIn, whose
 * non-empty answer becomes the error. The first error ends the parse; what was filled in before it
 * stays in the result.
 */
#include "app/options.hpp"

#include <charconv>
#include <filesystem>
#include <sstream>

namespace sw {

namespace {

struct BuiltIn {
    const char* name;
    const char* valueName; // nullptr for a flag
    const char* help;
};

// A new row needs its own branch in applyBuiltIn: without one a value is accepted and dropped, and
// a flag is refused for its empty value. "help" has none because parseRunOptions handles it first.
constexpr BuiltIn builtIns[] = {
    {"size", "WxH", "window or headless screen size in pixels (default 1280x720)"},
    {"fullscreen", nullptr, "use the whole screen"},
    {"data-dir", "DIR", "the documents folder (default: the per-user preference folder)"},
    {"headless", nullptr, "no window: render offscreen on a virtual clock"},
    {"run-ms", "N", "stop after N ms of app time"},
    {"script", "FILE", "scripted input, one 'MS COMMAND ARGS' a line"},
    {"dump", "FILE", "write the display list as JSON when the run stops"},
    {"screenshot", "FILE", "write a PNG of the last frame when the run stops"},
    {"resources", "DIR", "the resource folder (default: resources/ beside the program)"},
    {"help", nullptr, "show this help"},
};

const BuiltIn* findBuiltIn(const std::string& name) {
    for (const BuiltIn& b : builtIns) {
        if (name == b.name) return &b;
    }
    return nullptr;
}

// The result points into the caller's vector, so it holds only while that is unchanged. The first
// of two equal names wins.
const ExtraOption* findExtra(const std::vector<ExtraOption>& extras, const std::string& name) {
    for (const ExtraOption& e : extras) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Succeeds only when from_chars uses up the whole text and the number lies in min..max, both
// included: "720" passes, "720p" stops at the p, and "+720" fails because from_chars takes no plus
// sign. On failure `out` keeps its old value.
bool parseWhole(std::string_view text, long long min, long long max, long long& out) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty() || v < min || v > max) return false;
    out = v;
    return true;
}

// Fills one built-in option; returns an error text or "".
std::string applyBuiltIn(RunOptions& run, const std::string& name, const std::string& value) {
    if (name == "fullscreen") {
        run.fullscreen = true;
    } else if (name == "headless") {
        run.headless = true;
    } else if (name == "size") {
        const auto x = value.find('x');
        long long w = 0;
        long long h = 0;
        // The npos test must come first: npos + 1 wraps to 0, so "800" would otherwise pass as
        // 800x800. In "800x" the second part is empty, which parseWhole refuses.
        if (x == std::string::npos ||
            !parseWhole(std::string_view(value).substr(0, x), 1, 16384, w) ||
            !parseWhole(std::string_view(value).substr(x + 1), 1, 16384, h)) {
            return "--size wants WxH with whole numbers from 1 to 16384, such as 1280x720, not '" +
                   value + "'";
        }
        // Written only after both numbers have passed, so a bad size leaves the earlier one whole.
        run.width = static_cast<int>(w);
        run.height = static_cast<int>(h);
    } else if (name == "run-ms") {
        long long n = 0;
        if (!parseWhole(value, 0, 1'000'000'000'000LL, n)) {
            return "--run-ms wants a whole number of milliseconds (0 or more), not '" + value + "'";
        }
        run.runMs = static_cast<Ms>(n);
    } else {
        if (value.empty()) return "--" + name + " wants a non-empty value";
        if (name == "script")
            run.scriptPath = value;
        else if (name == "dump")
            run.dumpPath = value;
        else if (name == "screenshot")
            run.screenshotPath = value;
        else if (name == "data-dir")
            run.dataDir = value;
        else if (name == "resources")
            run.resourcesDir = value;
    }
    return {};
}

} // namespace

ParsedOptions parseRunOptions(int argc, const char* const* argv,
                              const std::vector<ExtraOption>& extras) {
    std::vector<std::string> args;
    // A null entry becomes "", as a std::string may not be built from a null pointer; after index
    // 0 it is then refused as a stray argument.
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return parseRunOptions(args, extras);
}

ParsedOptions parseRunOptions(const std::vector<std::string>& args,
                              const std::vector<ExtraOption>& extras) {
    ParsedOptions parsed;
    if (!args.empty()) {
        // A path that ends in a slash has no file name, and the default appName stays.
        const std::string name = std::filesystem::path(args[0]).filename().string();
        if (!name.empty()) parsed.run.appName = name;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The length test also refuses a bare "--", which has no special meaning here.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            parsed.error = "unexpected argument '" + arg + "'";
            return parsed;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // The first '=' splits: "--dump=a=b" gives the value "a=b". "--dump=" gives an empty
        // value, which counts as given and so does not take the next argument.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const BuiltIn* builtIn = findBuiltIn(name);
        const ExtraOption* extra = findExtra(extras, name);
        if (builtIn == nullptr && extra == nullptr) {
            parsed.error = "unknown option --" + name;
            return parsed;
        }
        // For a name in both lists the built-in decides whether a value is wanted.
        const bool takesValue =
            builtIn != nullptr ? builtIn->valueName != nullptr : !extra->valueName.empty();
        if (!takesValue && value) {
            parsed.error = "--" + name + " takes no value";
            return parsed;
        }
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                const std::string what = builtIn != nullptr ? builtIn->valueName : extra->valueName;
                parsed.error = "--" + name + " needs a value (" + what + ")";
                return parsed;
            }
            // The next argument is taken as it stands, even when it starts with dashes, and ++i
            // keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (name == "help") {
            parsed.help = true;
            // Parsing goes on after --help, so a later mistake still sets `error` beside `help`.
            continue;
        }
        if (builtIn != nullptr) {
            std::string problem = applyBuiltIn(parsed.run, name, value.value_or(""));
            if (!problem.empty()) {
                parsed.error = std::move(problem);
                return parsed;
            }
        }
        if (extra != nullptr) parsed.extra[name] = value.value_or("");
    }
    return parsed;
}

std::string helpText(const std::string& program, const std::vector<ExtraOption>& extras) {
    struct Line {
        std::string left;
        std::string help;
    };
    // The lines are gathered before printing because the column width depends on the longest left
    // part.
    std::vector<Line> lines;
    for (const BuiltIn& b : builtIns) {
        std::string left = std::string("--") + b.name;
        if (b.valueName != nullptr) left += std::string(" ") + b.valueName;
        lines.push_back({std::move(left), b.help});
    }
    for (const ExtraOption& e : extras) {
        // An extra that shares a built-in's name is listed once, with the built-in's text.
        if (findBuiltIn(e.name) != nullptr) continue;
        std::string left = "--" + e.name;
        if (!e.valueName.empty()) left += " " + e.valueName;
        lines.push_back({std::move(left), e.help});
    }
    std::size_t width = 0;
    for (const Line& l : lines)
        width = std::max(width, l.left.size());
    std::ostringstream out;
    out << "Usage: " << program << " [options]\n\nOptions:\n";
    for (const Line& l : lines) {
        // The longest left part gets two spaces after it. With the built-ins alone that is
        // "--screenshot FILE", 17 wide, so "--help" gets 17 - 6 + 2 = 13.
        out << "  " << l.left << std::string(width - l.left.size() + 2, ' ') << l.help << "\n";
    }
    return out.str();
}

} // namespace sw
