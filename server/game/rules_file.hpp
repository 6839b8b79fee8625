#pragma once
// The rules table as a TOML text, for the server's --rules file. A file names any of the
// table's keys (the names of rules_table.hpp); the keys it leaves out keep their built-in
// values, so a file that only raises the fight chances is a few lines. server/rules/
// default.toml holds the whole built-in table.
//
// Read:  parseRules() answers the table, or a message naming the first key that is unknown
//        or holds an impossible value (a chance above 100 %, a negative price, lo above hi,
//        a number of the wrong kind), or the line and column where the text stops being TOML.
//        It never throws.

#include "game/rules_table.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sw::game {

struct ParsedRules {
    std::optional<RulesTable> rules;
    std::string error; // set when rules is nullopt
};

ParsedRules parseRules(std::string_view text);

// The largest rules file read: the whole table with its comments is a few kilobytes.
inline constexpr std::size_t maxRulesFileBytes = 256 * 1024;

// parseRules() of a file's text. Only a regular file of at most maxRulesFileBytes is read
// (a directory, a device, a pipe or a larger file is refused without reading it), and
// every refusal says why; opening never blocks.
ParsedRules readRulesFile(const std::string& path);

} // namespace sw::game
