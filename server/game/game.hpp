#pragma once
// One running game: everything the server keeps of it, as a plain value.

#include <optional>
#include <string>
#include <string_view>

namespace sw::game {

struct Game; // defined by the rules below this line (fields, defaults)

// The stored form of a game: a text that decodeGame() reads back into the same value.
// decodeGame() answers nullopt for a text it cannot read, never throws.
// The rules in force bound what a stored game may hold.
struct RulesTable;
std::string encodeGame(const Game& game);
std::optional<Game> decodeGame(const RulesTable& rules, std::string_view text);

} // namespace sw::game

#include "game/rules_table.hpp"

#include <array>
#include <cstdint>

namespace sw::game {

enum class Opponent { none, police, rival };

// The running fight, if any. A police fight counts officers; a rival has a name, a group,
// weapons (at most weaponBase + his prostitutes) and a health of his own. The times are the
// server clock (milliseconds): the opponent's last round, the player's last accepted shot,
// and the moment from which the player could try to run (the arrival, moved on by any time
// the opponent's clock skipped).
struct Fight {
    Opponent opponent = Opponent::none;
    int officers = 0;
    std::string name;
    int prostitutes = 0;
    int weapons = 0;
    int health = 0;
    std::int64_t lastRoundMs = 0;
    bool shotFired = false;
    std::int64_t lastShotMs = 0;
    std::int64_t openMs = 0; // the first roll at running not yet in the record
    std::int64_t robbed = 0; // what the rival took at the meeting; beaten, he gives it back

    bool running() const { return opponent != Opponent::none; }
    bool operator==(const Fight&) const = default;
};

// The guided tour's two price changes, each granted once per game.
struct Tutorial {
    int stap = 0;           // the last stap done: 0, 1 or 2
    std::int64_t price = 0; // drug 11's price set by stap 1
    bool travelled = false; // a trip was made since stap 1
    bool operator==(const Tutorial&) const = default;
};

// The player's claimed dice over the whole game, for one kind of roll: how many rolls
// there were (or could have been), how many the app reported as a success, and the sum of
// their chances in hundredths of a percent.
struct Claims {
    std::int64_t trials = 0;
    std::int64_t successes = 0;
    std::int64_t chanceSum = 0; // 10000 = a sure success
    bool operator==(const Claims&) const = default;
};

// How a game's run for the leaderboard stands. Its score is fixed once it is not running:
// the net worth at the scoreTrips-th trip, or 0 for a player who died before. A run left
// for a new game before it ended is given up, and scores 0 too (the store's word only).
enum class RunEnd { running = 0, complete = 1, died = 2, givenUp = 3 };

// A game value starts as a new game under the built-in rules; newGame() applies the rules
// in force.
struct Game {
    int district = builtInRules().startDistrict; // 1..8
    int transport = 1;                           // in use, 1..6
    std::array<bool, transportCount> owned{{true, false, false, false, false, false}};
    std::int64_t cash = builtInRules().startCash;
    std::int64_t bank = builtInRules().startBank;
    std::int64_t loan = builtInRules().startLoan;
    int health = builtInRules().startHealth; // 0 only while a fight runs: the player is dead
    int prostitutes = 0;
    int weapons = 0; // at most weaponBase + prostitutes
    // By drug number - 1: the price here (0 = not for sale), units carried, price paid.
    std::array<std::int64_t, drugCount> prices{};
    std::array<int, drugCount> units{};
    std::array<std::int64_t, drugCount> paid{};
    std::int64_t trips = 0;
    // The trip count when the debt last rose from nothing (a new game's loan: 0); the loan
    // shark sends his men once a debt is loanDueTrips trips old.
    std::int64_t loanSince = 0;
    // A trip was asked for and its arrival has not been reported yet. A fight met on the
    // way is rolled at the start of the trip; the opponent begins once the player arrives.
    bool arrivalPending = false;
    Tutorial tutorial;
    Fight fight;
    // The opponent's letters that the next status poll reports; they outlive the fight that
    // made them (a rival's flight, "v", ends it), and a trip forgets them.
    std::string letters;
    // Claimed shots (hit or not), direct hits on a rival who has prostitutes, and flights,
    // believed or not; a new game takes them over.
    Claims shots;
    Claims directHits;
    Claims flights;
    // The day the game began (days since 1970-01-01 in the rules' zone), whose city it
    // plays; -1 for a game begun before there were daily cities, which rolls its own prices
    // and is not scored. Whether it is its player's scored run of that day, and how that run
    // stands.
    std::int64_t day = -1;
    bool scored = false;
    RunEnd runEnd = RunEnd::running;

    bool operator==(const Game&) const = default;
};

// Whether a game value keeps every rule of a stored game (ranges, ownership, the fight's
// shape); decodeGame() accepts only such values and act() refuses to work on others.
bool isValid(const RulesTable& rules, const Game& game);

// A rival's name as a stored game may hold it: 1 to 40 letters, digits, blanks, dots,
// hyphens and apostrophes.
bool validRivalName(std::string_view name);

} // namespace sw::game
