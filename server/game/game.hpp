#pragma once
// One running game: everything the server keeps of it, as a plain value.

#include <optional>
#include <string>
#include <string_view>

namespace sw::game {

struct Game; // defined by the rules below this line (fields, defaults)

// The stored form of a game: a text that decodeGame() reads back into the same value.
// decodeGame() answers nullopt for a text it cannot read, never throws.
std::string encodeGame(const Game& game);
std::optional<Game> decodeGame(std::string_view text);

} // namespace sw::game

#include <array>
#include <cstdint>

#include "game/rules_table.hpp"

namespace sw::game {

enum class Opponent { none, police, rival };

// The running fight, if any. A police fight counts officers; a rival has a name, a group,
// weapons (at most weaponBase + his prostitutes) and a health of his own. The times are the
// server clock (milliseconds) of the opponent's last round and of the player's last
// accepted shot.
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

    bool running() const { return opponent != Opponent::none; }
    bool operator==(const Fight&) const = default;
};

// The guided tour's two price changes, each granted once per game.
struct Tutorial {
    int stap = 0;               // the last stap done: 0, 1 or 2
    std::int64_t price = 0;     // drug 11's price set by stap 1
    bool travelled = false;     // a trip was made since stap 1
    bool operator==(const Tutorial&) const = default;
};

struct Game {
    int district = rulesTable.startDistrict; // 1..8
    int transport = 1;                      // in use, 1..6
    std::array<bool, transportCount> owned{{true, false, false, false, false, false}};
    std::int64_t cash = rulesTable.startCash;
    std::int64_t bank = rulesTable.startBank;
    std::int64_t loan = rulesTable.startLoan;
    int health = rulesTable.startHealth; // 0 only while a fight runs: the player is dead
    int prostitutes = 0;
    int weapons = 0; // at most weaponBase + prostitutes
    // By drug number - 1: the price here (0 = not for sale), units carried, price paid.
    std::array<std::int64_t, drugCount> prices{};
    std::array<int, drugCount> units{};
    std::array<std::int64_t, drugCount> paid{};
    std::int64_t trips = 0;
    // A trip was asked for and its arrival has not been reported yet. A fight met on the
    // way is rolled at the start of the trip; the opponent begins once the player arrives.
    bool arrivalPending = false;
    Tutorial tutorial;
    Fight fight;

    bool operator==(const Game&) const = default;
};

// Whether a game value keeps every rule of a stored game (ranges, ownership, the fight's
// shape); decodeGame() accepts only such values and act() refuses to work on others.
bool isValid(const Game& game);

} // namespace sw::game
