#pragma once

#include "time/ms.hpp"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

enum class ScriptAction { tap, down, move, up, key, text, dump, shot, quit };

// One line of a script: `MS COMMAND ARGS`.
struct ScriptCommand {
    Ms time = 0;
    ScriptAction action = ScriptAction::tap;
    // tap, down, move, up: screen pixels.
    float x = 0.0f;
    float y = 0.0f;
    // key: the key name; text: the text typed; dump, shot: the file.
    std::string argument;
    // 1-based line in the script, for messages.
    int line = 0;
};

// A malformed script line; what() reads "script line N: <problem>".
class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& problem);
    int line() const { return line_; }

  private:
    int line_ = 0;
};

// Parses a script: one command a line, blank lines and lines starting with '#' skipped.
// Commands: tap X Y, down X Y, move X Y, up X Y, key NAME, text TEXT, dump FILE, shot FILE,
// quit. `key NAME` presses and releases a key: the phone's "back", "volumeUp", "volumeDown",
// or a computer's key by SDL's one-word name ("Escape", "Backspace", "Return", "Tab").
// `text TEXT` types the rest of the line (trimmed; spaces inside it are kept) as a
// computer's keyboard does.
// Times must not go backwards. Throws ScriptError for the first bad line.
std::vector<ScriptCommand> parseScript(std::string_view text);
// Reads and parses a script file; a file that cannot be read throws std::runtime_error.
std::vector<ScriptCommand> loadScript(const std::filesystem::path& path);

// Hands out the commands due at each frame, in script order.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    // The commands with a time at or before `frameTime` not handed out yet.
    std::vector<ScriptCommand> due(Ms frameTime);
    bool finished() const { return next_ >= commands_.size(); }

  private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
};

} // namespace sw
