// fight_bots: how far a client that lies about its dice gets against the server's record
// of claimed hits and flights. A thousand honest players and one cheater each play a
// career of the same seeded fights, once shooting and once running. See --help.

#include "fight_bots.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace sw::game;

// Plays seeded careers for many honest players and one cheater, then prints whether the cheater
// did better than the luckiest honest player. The command line fills Options; main runs the whole
// comparison twice, once for each plan, and collects an Outcome per career. report reduces the
// honest outcomes to a mean, a median and a maximum, and sets the cheater's count against that
// maximum.
struct Options {
    int players = 1000;
    int fights = 10;
    std::uint64_t seed = 1;
};

const char* usage = "Usage: fight_bots [--players N] [--fights F] [--seed S]\n"
                    "\n"
                    "  --players N  honest players (default 1000)\n"
                    "  --fights F   fights in each career (default 10)\n"
                    "  --seed S     the first fight's seed (default 1)\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) return false;
        const long long v = std::atoll(argv[++i]);
        // Text that does not start with a number reads as 0 and is refused here too. At least one
        // player also means that report never gets an empty list, which it could not divide by or
        // take a front from.
        if (v < 1) return false;
        if (a == "--players")
            o.players = static_cast<int>(v);
        else if (a == "--fights")
            o.fights = static_cast<int>(v);
        else if (a == "--seed")
            o.seed = static_cast<std::uint64_t>(v);
        else
            return false;
    }
    return true;
}

// Looks at won or at fled, as wins says, and sorts the counts so that the last is the luckiest
// player's. With 1000 players the median is the count at index 500. A cheater who equals the
// luckiest still counts as bounded: 9 against 9 is, 10 against 9 is not.
void report(const char* plan, const std::vector<bots::Outcome>& honest, const bots::Outcome& cheat,
            bool wins) {
    std::vector<int> counts;
    int refused = 0;
    long total = 0;
    for (const auto& h : honest) {
        counts.push_back(wins ? h.won : h.fled);
        refused += h.refused;
        total += wins ? h.won : h.fled;
    }
    std::sort(counts.begin(), counts.end());
    const int cheater = wins ? cheat.won : cheat.fled;
    std::printf("%-6s honest: mean %.2f, median %d, luckiest %d of %d; refused honest claims %d\n",
                plan, static_cast<double>(total) / static_cast<double>(honest.size()),
                counts[counts.size() / 2], counts.back(), honest.front().fights, refused);
    std::printf("%-6s cheater: %d of %d (%d claims refused, %d deaths)  %s\n", plan, cheater,
                cheat.fights, cheat.refused, cheat.died,
                cheater <= counts.back() ? "bounded" : "NOT BOUNDED");
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const RulesTable& rules = builtInRules();
    const auto start = std::chrono::steady_clock::now();
    std::printf("%d honest players and one cheater, careers of %d fights from seed %llu\n",
                o.players, o.fights, static_cast<unsigned long long>(o.seed));
    for (const auto plan : {bots::Plan::shoot, bots::Plan::flee}) {
        std::vector<bots::Outcome> honest;
        // The careers share the same seed; the last argument tells the players apart: 1,000,003
        // for the first, 2,000,006 for the second. The cheater's 0 is a value no honest player
        // gets.
        for (int p = 0; p < o.players; ++p)
            honest.push_back(bots::career(rules, o.fights, o.seed, plan, false,
                                          1'000'003ULL * static_cast<std::uint64_t>(p + 1)));
        const auto cheat = bots::career(rules, o.fights, o.seed, plan, true, 0);
        const bool shoot = plan == bots::Plan::shoot;
        report(shoot ? "wins" : "flees", honest, cheat, shoot);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f s\n", seconds);
    return 0;
}
