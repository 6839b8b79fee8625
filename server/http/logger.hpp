#pragma once
// Log lines to stderr: a UTC timestamp, the level and the message, each line in one write
// of its own, which keeps lines whole when several threads log (no lock, no buffering).

#include <cstdio>
#include <optional>
#include <string_view>

namespace sw::http {

enum class LogLevel { error = 0, warn = 1, info = 2, debug = 3 };

std::optional<LogLevel> parseLogLevel(std::string_view text);
std::string_view logLevelName(LogLevel level);

class Logger {
  public:
    explicit Logger(LogLevel level, std::FILE* out = stderr) : level_(level), out_(out) {}

    bool enabled(LogLevel level) const { return level <= level_; }
    void log(LogLevel level, std::string_view message);
    // Start and stop lines, shown whatever the level.
    void always(std::string_view message);

  private:
    void write(std::string_view level, std::string_view message);

    LogLevel level_;
    std::FILE* out_;
};

} // namespace sw::http
