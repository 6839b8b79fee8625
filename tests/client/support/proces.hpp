#pragma once

// Runs a program of the build, as a person or a script would, and collects what it printed.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sw::client::testing {

struct Uitvoer {
    // The exit code; 128 + n when the program died of signal n.
    int code = -1;
    std::string standaard;
    std::string fouten;
};

// Runs `programma` with `argumenten` in the environment of the tests plus `omgeving`, and waits
// for it. A program that runs longer than `grensSeconden` is killed (the result then says so).
Uitvoer voerUit(const std::filesystem::path& programma, const std::vector<std::string>& argumenten,
                const std::map<std::string, std::string>& omgeving = {}, int grensSeconden = 120);

// Reads a whole file; "" when it cannot be read.
std::string leesBestand(const std::filesystem::path& bestand);

} // namespace sw::client::testing
