#include "http/logger.hpp"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <unistd.h>

namespace sw::http {

std::optional<LogLevel> parseLogLevel(std::string_view text) {
    if (text == "error") return LogLevel::error;
    if (text == "warn") return LogLevel::warn;
    if (text == "info") return LogLevel::info;
    if (text == "debug") return LogLevel::debug;
    return std::nullopt;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::error:
        return "error";
    case LogLevel::warn:
        return "warn";
    case LogLevel::info:
        return "info";
    case LogLevel::debug:
        return "debug";
    }
    return "info";
}

void Logger::log(LogLevel level, std::string_view message) {
    if (enabled(level)) write(logLevelName(level), message);
}

void Logger::always(std::string_view message) {
    write("info", message);
}

// Each line goes out in one write(2) of its own, without a lock or stdio's buffer: the
// kernel keeps a single write to a pipe (up to 4 KiB) or to a file whole, so the lines of
// several threads never mix, and a line is out when the call returns.
void Logger::write(std::string_view level, std::string_view message) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The date and time of the second, formatted once per second and thread.
    thread_local std::time_t stampSecond = -1;
    thread_local char stamp[32] = {};
    thread_local std::size_t stampLength = 0;
    if (seconds != stampSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        stampLength = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
        stampSecond = seconds;
    }
    const char fraction[] = {'.',
                             static_cast<char>('0' + millis / 100),
                             static_cast<char>('0' + millis / 10 % 10),
                             static_cast<char>('0' + millis % 10),
                             'Z',
                             ' '};
    thread_local std::string line;
    line.clear();
    line.append(stamp, stampLength).append(fraction, sizeof fraction);
    line.append(level).append(" ").append(message).append("\n");
    const int fd = fileno(out_);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // a log that cannot be written is no reason to stop serving
        done += static_cast<std::size_t>(n);
    }
}

} // namespace sw::http
