#pragma once
// Whole games played by bots against the rules, through act() as the server's plumbing
// drives it, with seeded dice: the server's own random source for the rules, and the app's
// for the player's shots and flights, rolled at the client's odds (fight_bots.hpp).

#include "game/rules_table.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::balance {

using sw::game::RulesTable;

// How a bot plays. Every bot but `random` trades the same way: at each arrival it sells
// what the district buys and fills its pocket with what should fetch most at the next
// destination, judged by the mean prices every district's character gives (what a player
// learns after some trips). The knobs say what it does besides.
struct Strategy {
    std::string name;
    bool random = false;       // random legal moves instead of trading
    int shuttleA = 0;          // both set: trips only between these two districts
    int shuttleB = 0;          //   (detours only to repay the loan)
    bool repays = true;        // pays the loan off once the cash covers it
    bool borrowsToCap = false; // borrows whenever the loan shark lends
    bool vehicles = false;     // buys faster transport once it can spare the money
    int healBelow = 0;         // goes to the hospital below this health (0: never)
    bool banks = false;        // keeps the money it does not trade with in the bank
    int guns = 0;              // buys guns up to this many (within the carrying limit)
    bool prostitutes = false;  // hires prostitutes up to the full group
    bool shootsPolice = false; // else runs from the police
    bool shootsRivals = false; // else runs from named opponents
};

// The strategies the tool plays, the shuttle between two given districts last.
std::vector<Strategy> strategies(int shuttleA, int shuttleB);
Strategy shuttle(int a, int b);

// Net worth horizons, in trips.
inline constexpr std::array<int, 3> horizons{30, 60, 100};

struct GameResult {
    int diedAtTrip = 0; // 0: alive after the last trip
    // Cash + bank - loan + stock at the district's prices, after the horizon's trip (and
    // its fight); 0 once the player is dead.
    std::array<std::int64_t, horizons.size()> worth{};
    int trips = 0;
    int fights = 0;
    int arrivalsWithEvent = 0;
    int enforcerFights = 0; // fights with the loan shark's men
    // Profit of sales (price - price paid, by units) by the route the units took, the
    // districts ordered: from * 8 + to with from < to, by district number - 1.
    std::array<std::int64_t, 64> routeProfit{};
};

// One game of `trips` trips with seed `seed`.
GameResult playGame(const RulesTable& rules, const Strategy& s, std::uint64_t seed, int trips);

} // namespace sw::balance
