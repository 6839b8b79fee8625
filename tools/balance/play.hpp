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
inline constexpr std::size_t drugCountForResults = sw::game::drugCount;

// How a bot plays. Every bot but `random` trades the same way: at each arrival it sells
// what the district buys and fills its pocket with what should fetch most at the next
// destination, judged by the mean prices every district's character gives (what a player
// learns after some trips). The knobs say what it does besides.
struct Strategy {
    std::string name;
    bool random = false;       // random legal moves instead of trading
    std::vector<int> cycle;    // set: trips only round these districts, in this order
                               //   (detours only to repay the loan)
    bool repays = true;        // pays the loan off once the cash covers it and money to trade, and
                               //   hires no group while in debt
    bool borrowsOnce = false;  // borrows to the cap at its first visit to the loan shark
    bool vehicles = false;     // buys faster transport once it can spare the money
    int healBelow = 0;         // goes to the hospital below this health (0: never)
    bool banks = false;        // keeps the money it does not trade with in the bank
    int guns = 0;              // buys guns up to this many (within the carrying limit)
    bool prostitutes = false;  // hires prostitutes up to the full group
    bool shootsPolice = false; // else runs from the police
    bool shootsRivals = false; // else runs from named opponents
};

// The strategies the tool plays, the fixed cycle last.
std::vector<Strategy> strategies(const std::vector<int>& cycle);
Strategy cycle(const std::vector<int>& districts);
// Every fixed cycle of two or three districts (a triangle in either direction).
std::vector<std::vector<int>> allCycles();

// Net worth horizons, in trips; the run is scored at runTrips.
inline constexpr std::array<int, 4> horizons{30, 60, 100, 300};
inline constexpr std::size_t runHorizon = 2; // horizons[2] == 100

struct GameResult {
    std::int64_t day = 0; // the daily city it played
    int diedAtTrip = 0;   // 0: alive after the last trip
    // Cash + bank - loan + stock at the district's prices, after the horizon's trip (and
    // its fight); 0 once the player is dead.
    std::array<std::int64_t, horizons.size()> worth{};
    int trips = 0;
    int fights = 0;
    int arrivalsWithEvent = 0;
    int enforcerFights = 0;      // fights with the loan shark's men
    std::int64_t healthLost = 0; // in fights, all of them together
    std::int64_t robbed = 0;     // cash taken by rivals
    std::int64_t collected = 0;  // cash taken by the loan shark's men
    std::int64_t interest = 0;   // paid by the bank
    std::int64_t borrowed = 0;   // from the loan shark, beyond the opening debt
    // Profit of sales (price - price paid, by units) by the route the units took, the
    // districts ordered: from * 8 + to with from < to, by district number - 1.
    std::array<std::int64_t, 64> routeProfit{};
    // The same profit by drug.
    std::array<std::int64_t, drugCountForResults> drugProfit{};
};

// One game of `trips` trips with seed `seed`, begun on daily city `day`.
GameResult playGame(const RulesTable& rules, const Strategy& s, std::uint64_t seed, int trips,
                    std::int64_t day);

} // namespace sw::balance
