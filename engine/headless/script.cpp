/*
 * Parses a timed input script into commands and releases them as the frame time advances.
 * loadScript reads the whole file and passes it to parseScript, which handles one line at a time
 * and throws ScriptError at the first bad one, so a caller gets either the full list or none. The
 * parser refuses times that go backwards, and ScriptPlayer::due depends on that order because it
 * stops at the first command that is not yet due.
 */
#include "headless/script.hpp"

#include "headless/float_text.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace sw {

namespace {

// Runs of blanks never yield empty words. The results are views into `line`, so they are valid
// only as long as the script text is; whatever a command keeps is copied into a std::string.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The rest of the line after the first `skip` words, trimmed (file names may hold spaces).
std::string_view restAfter(std::string_view line, std::size_t skip) {
    // Blanks inside the rest survive, which joining the split words would lose: skipping 2 words
    // of "500 text a  b " leaves "a  b", with both inner spaces.
    std::size_t i = 0;
    for (std::size_t w = 0; w < skip; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t end = line.size();
    // The bound `end > i` stops the trim at an empty result when nothing but blanks is left.
    while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return line.substr(i, end - i);
}

bool parseCoordinate(std::string_view word, float& out) {
    return parseFloat(word, out);
}

struct ActionName {
    std::string_view name;
    ScriptAction action;
};

// Names are matched exactly, case included. A new action needs an entry here, a case in
// parseScript's switch and a mention in its unknown-command message.
constexpr ActionName actionNames[] = {
    {"tap", ScriptAction::tap},   {"down", ScriptAction::down}, {"move", ScriptAction::move},
    {"up", ScriptAction::up},     {"key", ScriptAction::key},   {"text", ScriptAction::text},
    {"dump", ScriptAction::dump}, {"shot", ScriptAction::shot}, {"quit", ScriptAction::quit},
};

} // namespace

ScriptError::ScriptError(int line, const std::string& problem)
    : std::runtime_error("script line " + std::to_string(line) + ": " + problem), line_(line) {}

std::vector<ScriptCommand> parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNo = 0;
    Ms lastTime = 0;
    std::size_t pos = 0;
    // `pos` may equal the size, so text ending in a newline yields one last empty line, which is
    // skipped. Setting it to size + 1 after the final line ends the loop.
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // With CRLF line ends the carriage return would otherwise stick to the last word, and
        // "quit\r" would not match a command.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto words = splitWords(line);
        // Skipped lines still count in lineNo, so errors point at the real line. A '#' starts a
        // comment only as the first word; later in the line it is ordinary text.
        if (words.empty() || words[0].front() == '#') continue;

        ScriptCommand cmd;
        cmd.line = lineNo;
        long long ms = 0;
        const char* end = words[0].data() + words[0].size();
        const auto [ptr, ec] = std::from_chars(words[0].data(), end, ms);
        // from_chars stops at the first character it cannot use, so "12x" parses as 12 but leaves
        // `ptr` short of `end` and is refused. A number too large for long long is reported
        // through `ec`.
        if (ec != std::errc() || ptr != end || ms < 0) {
            throw ScriptError(lineNo,
                              "'" + std::string(words[0]) +
                                  "' is not a time in milliseconds (a whole number, 0 or more)");
        }
        cmd.time = static_cast<Ms>(ms);
        // Equal times are allowed, and such commands keep their order in the script.
        if (cmd.time < lastTime) {
            throw ScriptError(lineNo, "time " + std::to_string(cmd.time) +
                                          " comes before the previous line's " +
                                          std::to_string(lastTime));
        }
        if (words.size() < 2) throw ScriptError(lineNo, "a command must follow the time");

        const std::string_view name = words[1];
        bool known = false;
        for (const ActionName& a : actionNames) {
            if (a.name == name) {
                cmd.action = a.action;
                known = true;
            }
        }
        if (!known) {
            throw ScriptError(lineNo, "unknown command '" + std::string(name) +
                                          "' (tap, down, move, up, key, text, dump, shot, quit)");
        }

        switch (cmd.action) {
        case ScriptAction::tap:
        case ScriptAction::down:
        case ScriptAction::move:
        case ScriptAction::up:
            // The word count is tested first, so words[2] and words[3] are read only when they
            // exist.
            if (words.size() != 4 || !parseCoordinate(words[2], cmd.x) ||
                !parseCoordinate(words[3], cmd.y)) {
                throw ScriptError(lineNo, std::string(name) + " wants two numbers: X Y");
            }
            break;
        case ScriptAction::key:
            if (words.size() != 3) throw ScriptError(lineNo, "key wants one key name");
            cmd.argument = std::string(words[2]);
            break;
        case ScriptAction::text:
            if (words.size() < 3) throw ScriptError(lineNo, "text wants the text to type");
            cmd.argument = std::string(restAfter(line, 2));
            break;
        case ScriptAction::dump:
        case ScriptAction::shot:
            if (words.size() < 3) throw ScriptError(lineNo, std::string(name) + " wants a file");
            cmd.argument = std::string(restAfter(line, 2));
            break;
        case ScriptAction::quit:
            if (words.size() != 2) throw ScriptError(lineNo, "quit takes no arguments");
            break;
        }
        lastTime = cmd.time;
        commands.push_back(std::move(cmd));
    }
    return commands;
}

std::vector<ScriptCommand> loadScript(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read script " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no error: the failed insertion marks `text`, not `in`, and parsing the
    // empty string gives an empty list.
    if (in.bad()) throw std::runtime_error("cannot read script " + path.string());
    return parseScript(text.str());
}

// Returns each command once, since next_ only moves forward. With commands at 0, 100, 100 and 250,
// a first call with 100 returns three and a later one with 250 the last; a long frame gets
// everything it passed over, in order.
std::vector<ScriptCommand> ScriptPlayer::due(Ms frameTime) {
    std::vector<ScriptCommand> out;
    while (next_ < commands_.size() && commands_[next_].time <= frameTime) {
        out.push_back(commands_[next_++]);
    }
    return out;
}

} // namespace sw
