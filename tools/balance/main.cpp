// balance: plays whole games of bots against one or more rules tables and prints, per
// table, how each strategy fares: deaths, net worth at three horizons and the run's score
// at 100 trips, where the profit is made and by which drugs, fights and what they cost,
// robberies, the loan shark's men, the bank's interest, each daily city's runs; then how
// deadly each kind of fight is from full health, and the goals the tables are tuned for,
// side by side for every table. The games are seeded (game i of a strategy has seed
// --seed + i and plays daily city i mod --days), so a run repeats exactly; they are spread
// over threads. See --help.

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
    "               [--days N] [--cycle A-B[-C]]\n"
    "\n"
    "Plays N games per strategy against each rules file (the built-in table without\n"
    "--rules) and prints a Markdown table per file.\n"
    "\n"
    "  --rules FILE   a rules file, as the server's --rules reads it (repeatable)\n"
    "  --games N      games per strategy (default 1000)\n"
    "  --trips N      trips per game (default 100)\n"
    "  --threads N    worker threads (default: the machine's cores)\n"
    "  --seed S       the first game's seed (default 1)\n"
    "  --days N       daily cities the games are spread over (default 30)\n"
    "  --cycle A-B-C  the fixed cycle of two or three districts (default: the best of\n"
    "                 all 140, found with a fifth of the games)\n"
    "\n"
    "Net worth is cash + bank - loan + stock at the district's prices, 0 once dead; p10,\n"
    "median and p90 over the games; the run's score is the worth at trip 100 (the mean\n"
    "chooses the cycle). The best route is the pair of districts on which the\n"
    "strategy made the largest share of its profit.\n";

// The defaults match those the usage text names. Two values mean "decide later": threads 0 lets
// main() take the machine's cores, and an empty cycle makes report() search for the best one.
struct Options {
    std::vector<std::string> rules;
    int games = 1000;
    int trips = 100;
    int threads = 0;
    std::uint64_t seed = 1;
    int days = 30;
    std::vector<int> cycle;
};

// Ends the program with status 2, which sets a wrong command line apart from the status 1 that
// main() returns for a rules file it cannot use. As it never returns, callers need no error path
// after it.
[[noreturn]] void bad(const std::string& what) {
    std::fprintf(stderr, "balance: %s\n%s", what.c_str(), usage);
    std::exit(2);
}

long long positive(const std::string& name, const char* text) {
    // end shows where the number stopped: at text itself when there were no digits, before the
    // final zero when something follows, as in "10x". Both are refused, as is anything below 1.
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < 1) bad(name + " needs a whole number above 0");
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Help is tested before the check for a value, as it is the one option that takes none.
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        // From here each option takes the next argument as its value, so an option in last place
        // ends here whether it is known or not.
        if (i + 1 >= argc) bad("unknown option or missing value: " + a);
        const char* v = argv[++i];
        if (a == "--rules") {
            o.rules.emplace_back(v);
        } else if (a == "--games") {
            // The limit is applied while the value is still a long long, so a huge number becomes
            // 10,000,000 instead of overflowing the int.
            o.games = static_cast<int>(std::min<long long>(positive(a, v), 10'000'000));
        } else if (a == "--trips") {
            o.trips = static_cast<int>(std::min<long long>(positive(a, v), 100'000));
        } else if (a == "--threads") {
            o.threads = static_cast<int>(std::min<long long>(positive(a, v), 1024));
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(positive(a, v));
        } else if (a == "--days") {
            o.days = static_cast<int>(std::min<long long>(positive(a, v), 10'000));
        } else if (a == "--cycle") {
            std::vector<int> c;
            std::istringstream in{v};
            std::string part;
            while (std::getline(in, part, '-')) {
                // A part must be a single character. "12" or an empty part becomes 0, which the
                // range test refuses.
                const int x = part.size() == 1 ? part[0] - '0' : 0;
                // A wrong or repeated district swaps the list for four zeros. With the push below
                // it then holds at least five entries, so later good parts cannot bring it back to
                // a valid length. For 6-6 the second 6 leads to five entries and the refusal.
                if (x < 1 || x > districtCount || std::find(c.begin(), c.end(), x) != c.end())
                    c.assign(4, 0); // refused below
                c.push_back(x);
            }
            // getline gives no empty part after a last dash, so "6-3-" would pass as 6-3 without
            // the test on the last character. An empty value fails on the size first, which keeps
            // back() off an empty string.
            if (c.size() < 2 || c.size() > 3 || std::string(v).back() == '-')
                bad("--cycle needs two or three different districts 1..8, as 6-3-7");
            o.cycle = c;
        } else {
            bad("unknown option: " + a);
        }
    }
    return o;
}

// Runs job(i) for i in 0..n-1 on the worker threads.
void parallel(int threads, int n, const std::function<void(int)>& job) {
    // The threads share one counter, and each fetch hands an index to exactly one of them. A long
    // game therefore holds up only its own thread while the others take the remaining work.
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Each thread stops at its first index of n or more. Jobs run at the same time and in
            // no fixed order, so a job may write only to its own slot or to atomics.
            for (int i = next++; i < n; i = next++)
                job(i);
        });
    // The threads hold references to next and job, so all of them must have ended before this
    // function returns.
    for (auto& t : pool)
        t.join();
}

// The daily cities are the days from 2027-01-02 on (days since 1970), shown as 1, 2, ...
constexpr std::int64_t firstDay = 20'820;

std::vector<GameResult> playMany(const RulesTable& rules, const Strategy& s, const Options& o,
                                 int games, int threads) {
    // The results get their full size before the threads start. Game i writes only slot i, so no
    // lock is needed and the order of the results does not depend on the threads.
    std::vector<GameResult> out(static_cast<std::size_t>(games));
    parallel(threads, games, [&](int i) {
        // The seed and the day depend on i alone, so game i meets the same seed and city under
        // each strategy and each rules table. With 30 days, games 0, 30 and 60 share the first
        // city.
        out[static_cast<std::size_t>(i)] = playGame(
            rules, s, o.seed + static_cast<std::uint64_t>(i), o.trips, firstDay + i % o.days);
    });
    return out;
}

std::int64_t quantile(std::vector<std::int64_t> v, double q) {
    // Without this return, size() - 1 would wrap around for an empty list.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
    return v[at];
}

std::string money(std::int64_t v) {
    char buf[32];
    // The unit is chosen by the absolute value and the signed value is printed, so a debt is
    // shortened like a fortune: 1,234,567 becomes 1.2M and -12,300 becomes -12k.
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

// Indexed from 0, while the rules and --cycle number the districts from 1: district 1 is entry 0.
const char* const districtNames[] = {"spangen",  "tussendijken", "cs",        "oudewesten",
                                     "dijkzigt", "tarwewijk",    "zuidplein", "hillesluis"};

// The mean counts the dead as 0, so it weighs the money against the risk taken for it.
std::int64_t meanWorth(const std::vector<GameResult>& games, std::size_t h) {
    // The sum is kept as a double and rounded once at the end. With no games the result is 0, and
    // the division is not reached.
    double sum = 0;
    for (const auto& g : games)
        sum += static_cast<double>(g.worth[h]);
    return games.empty() ? 0 : std::llround(sum / static_cast<double>(games.size()));
}

// Prints one line of the first table in report(). The cells must keep the order of that heading.
void row(const Strategy& s, const std::vector<GameResult>& games, int trips) {
    const auto n = static_cast<double>(games.size());
    std::printf("| %s |", s.name.c_str());
    // The table's horizons: up to the run's.
    for (std::size_t k = 0; k <= runHorizon; ++k) {
        // A horizon beyond --trips prints a dash, since no game got that far. diedAtTrip is 0 for
        // a survivor, so the count asks for a value above 0 as well as one within the horizon.
        const int h = horizons[k];
        int died = 0;
        for (const auto& g : games)
            died += g.diedAtTrip > 0 && g.diedAtTrip <= h ? 1 : 0;
        std::printf(" %s |", h <= trips ? percent(died / n).c_str() : "-");
    }
    for (std::size_t h = 0; h <= runHorizon; ++h) {
        std::vector<std::int64_t> w;
        for (const auto& g : games)
            w.push_back(g.worth[h]);
        std::printf(" %s / %s / %s |", money(quantile(w, 0.1)).c_str(),
                    money(quantile(w, 0.5)).c_str(), money(quantile(w, 0.9)).c_str());
    }
    std::printf(" %s |", money(meanWorth(games, runHorizon)).c_str());
    // One cell for each pair of districts, at a * 8 + b with both counted from 0, as the
    // simulation fills them. Cell 10 is 1 and 2, so tussendijken-cs.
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
        // Only routes that made money count towards the total, so the share is one of gross gains.
        // Routes of 300, 100 and -50 give a total of 400 and a best share of 75 %.
        total += std::max<std::int64_t>(0, routes[r]);
        if (routes[r] > routes[best]) best = r;
    }
    // A total above 0 means at least one route made money, so the best one did too. Otherwise
    // there is no route to name.
    if (total > 0)
        std::printf(
            " %s-%s %s |", districtNames[best / 8], districtNames[best % 8],
            percent(static_cast<double>(routes[best]) / static_cast<double>(total)).c_str());
    else
        std::printf(" - |");
    // A zero divisor gives 0, so a strategy that met no fights shows 0 deaths per fight.
    const auto ratio = [](long a, long b) { return b > 0 ? static_cast<double>(a) / b : 0.0; };
    std::printf(" %.3f | %s | %s | %.2f |\n", ratio(fights, trips_),
                percent(ratio(deaths, fights)).c_str(), percent(ratio(events, trips_)).c_str(),
                ratio(enforcers, static_cast<long>(n)));
}

// How deadly each kind of fight is from full health, running or shooting with one gun.
void fightTable(const RulesTable& R, int threads) {
    using namespace sw::game;
    // A fight to measure: make() turns a fresh game into one with this opponent waiting. The
    // random source is there for the kind whose opponent is rolled by the rules.
    struct Kind {
        std::string name;
        std::function<void(Game&, Random&)> make;
    };
    std::vector<Kind> kinds;
    // Above officersHi the police send one more officer per prostitutesPerExtraOfficer, up to
    // maxOfficers. The largest group a player can have therefore sets the last line of the table.
    const int mostOfficers =
        std::min(R.maxOfficers,
                 R.officersHi + sw::app_numbers::maxProstitutes / R.prostitutesPerExtraOfficer);
    for (int n = R.officersLo; n <= mostOfficers; ++n) {
        // The smallest group that meets this many officers.
        const int group = n <= R.officersHi ? 0 : (n - R.officersHi) * R.prostitutesPerExtraOfficer;
        // n and group are captured by value, because the function runs after this loop has moved
        // on.
        kinds.push_back({std::to_string(n) + " officers" +
                             (group > 0 ? ", " + std::to_string(group) + " prostitutes" : ""),
                         [n, group](Game& g, Random&) {
                             g.prostitutes = group;
                             g.fight.opponent = Opponent::police;
                             g.fight.officers = n;
                         }});
    }
    // Lets the rules roll fights until one is against a rival, so this line measures the mix of
    // rivals a player meets and leaves police fights out.
    kinds.push_back({"a rival as met", [&R](Game& g, Random& rng) {
                         while (g.fight.opponent != Opponent::rival)
                             maybeStartFight(R, g, rng, 0);
                         // The fight is played from time 0 below, so its own times are set to
                         // match that clock.
                         g.fight.lastRoundMs = g.fight.openMs = 0;
                     }});
    // Takes the upper end of each range a rival is rolled from. The weapons are still held to what
    // a group of that size may carry.
    kinds.push_back({"the strongest rival", [&R](Game& g, Random&) {
                         g.fight.opponent = Opponent::rival;
                         g.fight.name = R.rivalNames.front();
                         g.fight.prostitutes = R.rivalProstitutesHi;
                         g.fight.weapons =
                             std::min(R.rivalWeaponsHi, weaponLimit(R, R.rivalProstitutesHi));
                         g.fight.health = R.rivalHealth;
                     }});
    // These men fight as a rival and are told apart only by their name, which is also how the
    // simulation counts them.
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
        // Deaths per plan, running at 0 and shooting at 1. They are atomic because several threads
        // may add to the same count.
        std::array<std::atomic<int>, 2> died{};
        parallel(threads, fights * 2, [&](int i) {
            // Even jobs run and odd jobs shoot. Jobs 6 and 7 both get seed 4, so the two plans
            // start from the same random numbers and differ by what the player does.
            const bool shoot = i % 2 == 1;
            const auto seed = static_cast<std::uint64_t>(i / 2 + 1);
            Random rng{seed * 7919};
            Game g = newGame(R, rng);
            // The gun is given before the opponent is set up, so a rolled fight already sees the
            // player as he will fight.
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
        // Only a strictly higher share replaces the worst, so the first of equals is named. If
        // nobody died at all, the name stays empty and "none" is printed.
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

// A death on the trip itself counts as dead: for trip 100, someone who died at 100 is out and
// someone who died at 101 is still alive. This agrees with the "died by" columns.
double aliveShare(const std::vector<GameResult>& games, int trip) {
    int alive = 0;
    for (const auto& g : games)
        alive += g.diedAtTrip == 0 || g.diedAtTrip > trip ? 1 : 0;
    return games.empty() ? 0.0 : static_cast<double>(alive) / static_cast<double>(games.size());
}

// A zero divisor gives 0 instead of infinity. The goals that subtract 1 then show -100 %.
double ratioOf(std::int64_t a, std::int64_t b) {
    return b != 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
}

// What the goals are measured by, for one rules table.
struct Goals {
    double cycleVsAdaptive = 0; // the best fixed cycle's mean run score / greedy's
    std::string cycleName;
    // A plain ratio of mean run scores: 0.8 means that the leech ends with 80 % of greedy's score.
    double leechVsGreedy = 0;
    // This and the next field are changes, the ratio minus 1, so 0.05 stands for 5 % more and 0
    // for no difference.
    double borrowerVsGreedy = 0;
    double shootVsRun = 0;
    double carefulAlive = 0;
    int drugsCarrying = 0; // drugs with at least 5 % of greedy's profit
    double daySpread = 0;  // p90 / p10 of the day's best run
    // Both means come from the same longer games, so this is the growth of one set of players.
    double careful300vs100 = 0;
};

// Per strategy: the run and what the game cost and gave on the way.
void costsTable(const std::vector<Strategy>& all, const std::vector<std::vector<GameResult>>& res) {
    std::printf("\n| strategy | run score at 100 (mean / median / p90) | health lost per fight "
                "| robbed per game | the men's collections per game | bank interest per game "
                "| borrowed per game |\n|---|---|---|---|---|---|---|\n");
    for (std::size_t k = 0; k < all.size(); ++k) {
        // The two lists run in step: res[k] holds the games of strategy all[k].
        const auto& games = res[k];
        std::vector<std::int64_t> w;
        std::int64_t fights = 0, health = 0, robbed = 0, collected = 0, interest = 0, borrowed = 0;
        for (const auto& g : games) {
            w.push_back(g.worth[runHorizon]);
            fights += g.fights;
            health += g.healthLost;
            robbed += g.robbed;
            collected += g.collected;
            interest += g.interest;
            borrowed += g.borrowed;
        }
        // At least 1, as it divides the sums below. Those are integer divisions, so a mean per
        // game drops its fraction.
        const auto n = static_cast<std::int64_t>(std::max<std::size_t>(1, games.size()));
        char perFight[32];
        // Formatted here because money() would cut the decimals of so small a number.
        std::snprintf(perFight, sizeof perFight, "%.1f", ratioOf(health, fights));
        std::printf("| %s | %s / %s / %s | %s | %s | %s | %s | %s |\n", all[k].name.c_str(),
                    money(meanWorth(games, runHorizon)).c_str(), money(quantile(w, 0.5)).c_str(),
                    money(quantile(w, 0.9)).c_str(), perFight, money(robbed / n).c_str(),
                    money(collected / n).c_str(), money(interest / n).c_str(),
                    money(borrowed / n).c_str());
    }
}

// Each drug's share of the adaptive trader's profit; returns how many carry at least 5 %.
int drugsTable(const RulesTable& R, const std::vector<GameResult>& greedy) {
    std::array<std::int64_t, sw::game::drugCount> profit{};
    std::int64_t total = 0;
    for (const auto& g : greedy)
        for (std::size_t i = 0; i < profit.size(); ++i)
            profit[i] += g.drugProfit[i];
    // Drugs that lost money are left out of the total, and below they show a share of 0. The
    // shares of the others thus add up to 100 %.
    for (const auto p : profit)
        total += std::max<std::int64_t>(0, p);
    std::printf("\n| drug | share of the greedy trader's profit |\n|---|---|\n");
    int carrying = 0;
    for (std::size_t i = 0; i < profit.size(); ++i) {
        const double share = ratioOf(std::max<std::int64_t>(0, profit[i]), total);
        // Without any profit ratioOf() returns 0 for each drug, so none of them counts as
        // carrying.
        carrying += share >= 0.05 ? 1 : 0;
        std::printf("| %s | %s |\n", R.drugs[i].name.c_str(), percent(share).c_str());
    }
    std::printf("\nDrugs that carry at least 5 %% of it: %d.\n", carrying);
    return carrying;
}

// The runs of each daily city; returns the p90 / p10 spread of the days' best runs.
double daysTable(const std::vector<Strategy>& all, const std::vector<std::vector<GameResult>>& res,
                 int days) {
    // The last heading cell is left open: the first strategy's name follows the words and closes
    // it.
    std::printf("\n| daily city | best run | median run score:");
    for (const auto& s : all)
        if (!s.random) std::printf(" %s |", s.name.c_str());
    std::printf("\n|---|---|");
    for (const auto& s : all)
        if (!s.random) std::printf("---|");
    std::printf("\n");
    std::vector<std::int64_t> bests;
    for (int d = 0; d < days; ++d) {
        // The flag any, and not the 0, marks that no game was seen yet. The first game of the day
        // sets best even if its score is negative.
        std::int64_t best = 0;
        bool any = false;
        std::string cells;
        for (std::size_t k = 0; k < all.size(); ++k) {
            std::vector<std::int64_t> w;
            for (const auto& g : res[k])
                if (g.day == firstDay + d) {
                    w.push_back(g.worth[runHorizon]);
                    // The best run is taken over all strategies, the random one too, although that
                    // one gets no column of its own.
                    if (!any || g.worth[runHorizon] > best) best = g.worth[runHorizon];
                    any = true;
                }
            if (!all[k].random) cells += " " + money(quantile(w, 0.5)) + " |";
        }
        // With fewer games than days the last cities have none: 20 games over 30 days leave out
        // cities 21 to 30. They must not enter the spread as zeros.
        if (!any) continue;
        bests.push_back(best);
        std::printf("| %d | %s |%s\n", d + 1, money(best).c_str(), cells.c_str());
    }
    const std::int64_t p10 = quantile(bests, 0.1);
    // A ratio means nothing when the low end is 0 or below, so the spread is then given as 0.
    const double spread = p10 > 0 ? ratioOf(quantile(bests, 0.9), p10) : 0.0;
    std::printf("\nThe days' best runs: p10 %s, median %s, p90 %s (p90 / p10 %.2f).\n",
                money(p10).c_str(), money(quantile(bests, 0.5)).c_str(),
                money(quantile(bests, 0.9)).c_str(), spread);
    return spread;
}

// Settles the fixed cycle first, since it is one of the strategies to play. Then it plays them all
// once and feeds the same results to each table and goal, except for the separate fight table and
// the longer careful games.
Goals report(const std::string& label, const RulesTable& rules, const Options& o, int threads) {
    std::printf("## %s\n\n", label.c_str());
    Goals goals;
    std::vector<int> fixed = o.cycle;
    if (fixed.empty()) {
        // The best fixed cycle, by the mean run score.
        const int probe = std::max(50, o.games / 5);
        std::int64_t best = 0;
        bool first = true;
        for (const auto& c : allCycles()) {
            const auto games = playMany(rules, cycle(c), o, probe, threads);
            const std::int64_t m = meanWorth(games, runHorizon);
            // The flag lets the first cycle in even with a mean of 0 or less. Of equal cycles the
            // earlier one stays.
            if (first || m > best) {
                first = false;
                best = m;
                fixed = c;
            }
        }
    }
    const auto all = strategies(fixed);
    std::printf("%d games per strategy over %d daily cities, %d trips; the fixed cycle: the "
                "best of all %zu, %s.\n\n",
                o.games, o.days, o.trips, allCycles().size(), all.back().name.c_str());
    std::printf(
        "| strategy | died by 30 | by 60 | by 100 | worth at 30 (p10 / median / p90) "
        "| at 60 | at 100 | mean at 100 | best route, share of profit | fights per trip | deaths "
        "per fight | arrivals with a price event | fights with the loan shark's men "
        "per game |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::vector<GameResult>> res;
    for (const auto& s : all) {
        // Each strategy's row is printed as soon as its games are done, so a long run shows its
        // progress.
        res.push_back(playMany(rules, s, o, o.games, threads));
        row(s, res.back(), o.trips);
    }
    costsTable(all, res);
    // Finds results by the names set in strategies(). An unknown name silently gives the fixed
    // cycle's games, so renaming a strategy means changing the calls below as well.
    const auto byName = [&](const std::string& name) -> const std::vector<GameResult>& {
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].name == name) return res[k];
        return res.back();
    };
    // The adaptive trader's mean run score is the yardstick for the cycle, the leech and the
    // borrower.
    const std::int64_t greedy = meanWorth(byName("greedy"), runHorizon);
    goals.cycleName = all.back().name;
    goals.cycleVsAdaptive = ratioOf(meanWorth(res.back(), runHorizon), greedy);
    goals.leechVsGreedy = ratioOf(meanWorth(byName("leech"), runHorizon), greedy);
    goals.borrowerVsGreedy = ratioOf(meanWorth(byName("borrower"), runHorizon), greedy) - 1;
    // The two strategies differ only in whether they shoot at rivals, so the change shows what
    // that choice is worth.
    goals.shootVsRun =
        ratioOf(meanWorth(byName("careful"), runHorizon), meanWorth(byName("runner"), runHorizon)) -
        1;
    goals.carefulAlive = aliveShare(byName("careful"), 100);
    goals.drugsCarrying = drugsTable(rules, byName("greedy"));
    goals.daySpread = daysTable(all, res, o.days);
    fightTable(rules, threads);
    // The careful player's growth from 100 to 300 trips.
    Options longer = o;
    longer.trips = 300;
    // Index 2 is the careful strategy, by its place in strategies(); a new strategy put before it
    // would change who is measured here. The seeds are those of the shorter run.
    const auto careful300 = playMany(rules, all[2], longer, o.games, threads);
    // Those who die between the two horizons count as 0 in the later mean, so deaths lower the
    // growth shown.
    goals.careful300vs100 =
        ratioOf(meanWorth(careful300, horizons.size() - 1), meanWorth(careful300, runHorizon));
    std::printf("\n");
    return goals;
}

std::string pct(double share) {
    return percent(share);
}
// Always shows the sign, for values that are changes: 0.05 becomes "+5.0 %".
std::string signedPct(double change) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+.1f %%", 100 * change);
    return buf;
}
std::string times(double r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return buf;
}

// The goals for every table side by side.
void goalsTable(const std::vector<std::string>& labels, const std::vector<Goals>& goals) {
    std::printf("## Goals\n\n| goal | target |");
    for (const auto& l : labels)
        std::printf(" %s |", l.c_str());
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < labels.size(); ++i)
        std::printf("---|");
    std::printf("\n");
    // Prints one goal across all tables, with value() picking and formatting the figure from each.
    // The goals must be in the order of the labels, as nothing else ties a column to its table.
    const auto line = [&](const char* goal, const char* target,
                          const std::function<std::string(const Goals&)>& value) {
        std::printf("| %s | %s |", goal, target);
        for (const auto& g : goals)
            std::printf(" %s |", value(g).c_str());
        std::printf("\n");
    };
    // The targets are only text beside the figures. Nothing compares the two, so a changed target
    // is changed here alone.
    line("best fixed cycle (up to 3 districts) vs adaptive, mean run score", "at most 65 %",
         [](const Goals& g) { return pct(g.cycleVsAdaptive) + " (" + g.cycleName + ")"; });
    line("leech (borrows once, never repays) vs greedy, mean run score", "at most 80 %",
         [](const Goals& g) { return pct(g.leechVsGreedy); });
    line("borrowing to the cap and repaying early vs not borrowing", "0 to +10 %",
         [](const Goals& g) { return signedPct(g.borrowerVsGreedy); });
    line("careful: shooting rivals with one gun vs running, mean run score", "within 10 %",
         [](const Goals& g) { return signedPct(g.shootVsRun); });
    line("careful player alive at trip 100", "80-90 %",
         [](const Goals& g) { return pct(g.carefulAlive); });
    line("drugs that carry at least 5 % of adaptive profit", "at least 6",
         [](const Goals& g) { return std::to_string(g.drugsCarrying); });
    line("spread of the days' best runs (p90 / p10)", "under 2",
         [](const Goals& g) { return times(g.daySpread); });
    line("careful mean net worth at trip 300 vs trip 100", "under 3",
         [](const Goals& g) { return times(g.careful300vs100); });
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // hardware_concurrency() may return 0 when the number is not known, and at least one thread is
    // needed to play anything.
    const int threads = o.threads > 0
                            ? o.threads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<std::string> labels;
    std::vector<Goals> goals;
    if (o.rules.empty()) {
        labels.push_back("built-in rules");
        goals.push_back(report(labels.back(), sw::game::builtInRules(), o, threads));
    }
    // The files are read and played one after the other. One that cannot be read or parsed ends
    // the program at once, after the reports of the earlier files but before the goals table.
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
        labels.push_back(path);
        goals.push_back(report(path, *parsed.rules, o, threads));
    }
    goalsTable(labels, goals);
    return 0;
}
