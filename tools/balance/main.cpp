// balance: plays whole games of bots against one or more rules tables and prints, per
// table, how each strategy fares: deaths, net worth at three horizons, where the profit is
// made, fights, price events; then how deadly each kind of fight is from full health.
// The games are seeded (game i of a strategy has seed --seed + i), so a run repeats
// exactly; they are spread over threads. See --help.

#include "fight_bots.hpp"
#include "game/rules.hpp"
#include "game/rules_file.hpp"
#include "play.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sw::balance;
using sw::game::districtCount;

const char* usage =
    "Usage: balance [--rules FILE]... [--games N] [--trips N] [--threads N] [--seed S]\n"
    "               [--shuttle A-B]\n"
    "\n"
    "Plays N games per strategy against each rules file (the built-in table without\n"
    "--rules) and prints a Markdown table per file.\n"
    "\n"
    "  --rules FILE   a rules file, as the server's --rules reads it (repeatable)\n"
    "  --games N      games per strategy (default 1000)\n"
    "  --trips N      trips per game (default 100)\n"
    "  --threads N    worker threads (default: the machine's cores)\n"
    "  --seed S       the first game's seed (default 1)\n"
    "  --shuttle A-B  the shuttle's two districts (default: the best of all 28 pairs,\n"
    "                 found with a fifth of the games)\n"
    "\n"
    "Net worth is cash + bank - loan + stock at the district's prices, 0 once dead; p10,\n"
    "median and p90 over the games, and the mean at the last horizon (the shuttle's pair\n"
    "is chosen by it). The best route is the pair of districts on which the\n"
    "strategy made the largest share of its profit.\n";

struct Options {
    std::vector<std::string> rules;
    int games = 1000;
    int trips = 100;
    int threads = 0;
    std::uint64_t seed = 1;
    int shuttleA = 0;
    int shuttleB = 0;
};

[[noreturn]] void bad(const std::string& what) {
    std::fprintf(stderr, "balance: %s\n%s", what.c_str(), usage);
    std::exit(2);
}

long long positive(const std::string& name, const char* text) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < 1) bad(name + " needs a whole number above 0");
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) bad("unknown option or missing value: " + a);
        const char* v = argv[++i];
        if (a == "--rules") {
            o.rules.emplace_back(v);
        } else if (a == "--games") {
            o.games = static_cast<int>(std::min<long long>(positive(a, v), 10'000'000));
        } else if (a == "--trips") {
            o.trips = static_cast<int>(std::min<long long>(positive(a, v), 100'000));
        } else if (a == "--threads") {
            o.threads = static_cast<int>(std::min<long long>(positive(a, v), 1024));
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(positive(a, v));
        } else if (a == "--shuttle") {
            int x = 0;
            int y = 0;
            char dash = 0;
            std::istringstream in{v};
            if (!(in >> x >> dash >> y) || dash != '-' || x < 1 || y < 1 || x > districtCount ||
                y > districtCount || x == y)
                bad("--shuttle needs two different districts 1..8, as 3-6");
            o.shuttleA = x;
            o.shuttleB = y;
        } else {
            bad("unknown option: " + a);
        }
    }
    return o;
}

// Runs job(i) for i in 0..n-1 on the worker threads.
void parallel(int threads, int n, const std::function<void(int)>& job) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++)
                job(i);
        });
    for (auto& t : pool)
        t.join();
}

std::vector<GameResult> playMany(const RulesTable& rules, const Strategy& s, const Options& o,
                                 int games, int threads) {
    std::vector<GameResult> out(static_cast<std::size_t>(games));
    parallel(threads, games, [&](int i) {
        out[static_cast<std::size_t>(i)] =
            playGame(rules, s, o.seed + static_cast<std::uint64_t>(i), o.trips);
    });
    return out;
}

std::int64_t quantile(std::vector<std::int64_t> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
    return v[at];
}

std::string money(std::int64_t v) {
    char buf[32];
    const double a = std::fabs(static_cast<double>(v));
    if (a >= 1e9)
        std::snprintf(buf, sizeof buf, "%.1fG", static_cast<double>(v) / 1e9);
    else if (a >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(v) / 1e6);
    else if (a >= 1e3)
        std::snprintf(buf, sizeof buf, "%.0fk", static_cast<double>(v) / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
}

std::string percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f %%", 100 * share);
    return buf;
}

const char* const districtNames[] = {"spangen",  "tussendijken", "cs",        "oudewesten",
                                     "dijkzigt", "tarwewijk",    "zuidplein", "hillesluis"};

// The mean counts the dead as 0, so it weighs the money against the risk taken for it.
std::int64_t meanWorth(const std::vector<GameResult>& games, std::size_t h) {
    double sum = 0;
    for (const auto& g : games)
        sum += static_cast<double>(g.worth[h]);
    return games.empty() ? 0 : std::llround(sum / static_cast<double>(games.size()));
}

void row(const Strategy& s, const std::vector<GameResult>& games, int trips) {
    const auto n = static_cast<double>(games.size());
    std::printf("| %s |", s.name.c_str());
    for (const int h : horizons) {
        int died = 0;
        for (const auto& g : games)
            died += g.diedAtTrip > 0 && g.diedAtTrip <= h ? 1 : 0;
        std::printf(" %s |", h <= trips ? percent(died / n).c_str() : "-");
    }
    for (std::size_t h = 0; h < horizons.size(); ++h) {
        std::vector<std::int64_t> w;
        for (const auto& g : games)
            w.push_back(g.worth[h]);
        std::printf(" %s / %s / %s |", money(quantile(w, 0.1)).c_str(),
                    money(quantile(w, 0.5)).c_str(), money(quantile(w, 0.9)).c_str());
    }
    std::printf(" %s |", money(meanWorth(games, horizons.size() - 1)).c_str());
    std::array<std::int64_t, 64> routes{};
    long trips_ = 0;
    long fights = 0;
    long deaths = 0;
    long events = 0;
    long enforcers = 0;
    for (const auto& g : games) {
        for (std::size_t r = 0; r < routes.size(); ++r)
            routes[r] += g.routeProfit[r];
        trips_ += g.trips;
        fights += g.fights;
        deaths += g.diedAtTrip > 0 ? 1 : 0;
        events += g.arrivalsWithEvent;
        enforcers += g.enforcerFights;
    }
    std::int64_t total = 0;
    std::size_t best = 0;
    for (std::size_t r = 0; r < routes.size(); ++r) {
        total += std::max<std::int64_t>(0, routes[r]);
        if (routes[r] > routes[best]) best = r;
    }
    if (total > 0)
        std::printf(
            " %s-%s %s |", districtNames[best / 8], districtNames[best % 8],
            percent(static_cast<double>(routes[best]) / static_cast<double>(total)).c_str());
    else
        std::printf(" - |");
    const auto ratio = [](long a, long b) { return b > 0 ? static_cast<double>(a) / b : 0.0; };
    std::printf(" %.3f | %s | %s | %.2f |\n", ratio(fights, trips_),
                percent(ratio(deaths, fights)).c_str(), percent(ratio(events, trips_)).c_str(),
                ratio(enforcers, static_cast<long>(n)));
}

// How deadly each kind of fight is from full health, running or shooting with one gun.
void fightTable(const RulesTable& R, int threads) {
    using namespace sw::game;
    struct Kind {
        std::string name;
        std::function<void(Game&, Random&)> make;
    };
    std::vector<Kind> kinds;
    const int mostOfficers =
        std::min(R.maxOfficers,
                 R.officersHi + sw::app_numbers::maxProstitutes / R.prostitutesPerExtraOfficer);
    for (int n = R.officersLo; n <= mostOfficers; ++n) {
        // The smallest group that meets this many officers.
        const int group = n <= R.officersHi ? 0 : (n - R.officersHi) * R.prostitutesPerExtraOfficer;
        kinds.push_back({std::to_string(n) + " officers" +
                             (group > 0 ? ", " + std::to_string(group) + " prostitutes" : ""),
                         [n, group](Game& g, Random&) {
                             g.prostitutes = group;
                             g.fight.opponent = Opponent::police;
                             g.fight.officers = n;
                         }});
    }
    kinds.push_back({"a rival as met", [&R](Game& g, Random& rng) {
                         while (g.fight.opponent != Opponent::rival)
                             maybeStartFight(R, g, rng, 0);
                         g.fight.lastRoundMs = g.fight.openMs = 0;
                     }});
    kinds.push_back({"the strongest rival", [&R](Game& g, Random&) {
                         g.fight.opponent = Opponent::rival;
                         g.fight.name = R.rivalNames.front();
                         g.fight.prostitutes = R.rivalProstitutesHi;
                         g.fight.weapons =
                             std::min(R.rivalWeaponsHi, weaponLimit(R, R.rivalProstitutesHi));
                         g.fight.health = R.rivalHealth;
                     }});
    kinds.push_back({"the loan shark's men", [&R](Game& g, Random&) {
                         g.fight.opponent = Opponent::rival;
                         g.fight.name = R.enforcerName;
                         g.fight.prostitutes = R.enforcerProstitutes;
                         g.fight.weapons =
                             std::min(R.enforcerWeapons, weaponLimit(R, R.enforcerProstitutes));
                         g.fight.health = R.enforcerHealth;
                     }});
    const int fights = 4000;
    std::printf("\n| fight, from full health | dies running | dies shooting (1 gun) |\n"
                "|---|---|---|\n");
    double worst = 0;
    std::string worstName;
    for (const auto& k : kinds) {
        std::array<std::atomic<int>, 2> died{};
        parallel(threads, fights * 2, [&](int i) {
            const bool shoot = i % 2 == 1;
            const auto seed = static_cast<std::uint64_t>(i / 2 + 1);
            Random rng{seed * 7919};
            Game g = newGame(R, rng);
            g.weapons = shoot ? 1 : 0;
            k.make(g, rng);
            std::optional<Game> game = g;
            Random dice{seed * 104729 + 11};
            sw::game::bots::Outcome out;
            std::int64_t end = 0;
            sw::game::bots::playRunning(
                R, game, rng, 0, shoot ? sw::game::bots::Plan::shoot : sw::game::bots::Plan::flee,
                false, dice, out, end);
            if (out.died > 0) ++died[shoot ? 1 : 0];
        });
        const double run = static_cast<double>(died[0]) / fights;
        const double shot = static_cast<double>(died[1]) / fights;
        for (const auto& [share, how] : {std::pair{run, " running"}, std::pair{shot, " shooting"}})
            if (share > worst) {
                worst = share;
                worstName = k.name + how;
            }
        std::printf("| %s | %s | %s |\n", k.name.c_str(), percent(run).c_str(),
                    percent(shot).c_str());
    }
    std::printf("\nDeadliest fight from full health: %s, %s.\n",
                worstName.empty() ? "none" : worstName.c_str(), percent(worst).c_str());
}

void report(const std::string& label, const RulesTable& rules, const Options& o, int threads) {
    std::printf("## %s\n\n", label.c_str());
    int a = o.shuttleA;
    int b = o.shuttleB;
    if (a == 0) {
        // The best fixed pair, by mean net worth at the last horizon.
        const int probe = std::max(50, o.games / 5);
        std::int64_t best = 0;
        bool first = true;
        for (int x = 1; x <= districtCount; ++x)
            for (int y = x + 1; y <= districtCount; ++y) {
                const auto games = playMany(rules, shuttle(x, y), o, probe, threads);
                const std::int64_t m = meanWorth(games, horizons.size() - 1);
                if (first || m > best) {
                    first = false;
                    best = m;
                    a = x;
                    b = y;
                }
            }
    }
    std::printf("%d games per strategy, %d trips; shuttle: the best fixed pair, %s-%s.\n\n",
                o.games, o.trips, districtNames[a - 1], districtNames[b - 1]);
    std::printf(
        "| strategy | died by 30 | by 60 | by 100 | worth at 30 (p10 / median / p90) "
        "| at 60 | at 100 | mean at 100 | best route, share of profit | fights per trip | deaths "
        "per fight | arrivals with a price event | fights with the loan shark's men "
        "per game |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& s : strategies(a, b))
        row(s, playMany(rules, s, o, o.games, threads), o.trips);
    fightTable(rules, threads);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    const int threads = o.threads > 0
                            ? o.threads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (o.rules.empty()) {
        report("built-in rules", sw::game::builtInRules(), o, threads);
        return 0;
    }
    for (const auto& path : o.rules) {
        std::ifstream in{path};
        if (!in) {
            std::fprintf(stderr, "balance: cannot read %s\n", path.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        const auto parsed = sw::game::parseRules(text.str());
        if (!parsed.rules) {
            std::fprintf(stderr, "balance: %s: %s\n", path.c_str(), parsed.error.c_str());
            return 1;
        }
        report(path, *parsed.rules, o, threads);
    }
    return 0;
}
