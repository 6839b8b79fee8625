#pragma once
// The command line of straatwaarde-server.

#include "http/http_server.hpp"
#include "http/logger.hpp"

#include <optional>
#include <string>
#include <vector>

namespace sw::http {

struct CommandLine {
    HttpOptions http;
    std::string db;        // empty: the default SQLite file in the user's data directory
    std::string rulesFile; // empty: the built-in rules table
    LogLevel logLevel = LogLevel::info;
    // Accounts one client address may make an hour, its network four times as many; 0 for
    // no limit.
    int registrationsPerAddress = 50;
    // The SQLite writer's page cache in MiB; 0 for the default from the machine's memory.
    std::int64_t sqliteCacheMiB = 0;
    bool help = false;
};

// Threads when --threads is not given: the cores, at most 8.
int defaultThreads();

std::string usage();

// The options (without the program name), or a message saying what is wrong.
struct ParsedCommandLine {
    std::optional<CommandLine> options;
    std::string error;
};
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace sw::http
