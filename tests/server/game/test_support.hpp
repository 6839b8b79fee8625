#pragma once
// A game driven through act() as the plumbing drives it, and readers that take an answer
// apart the way the client does: by child position (1 = the status) or by element name.
// The rules tests live in this namespace, so they use these without further declarations.

#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/random.hpp"
#include "game/rules_table.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::game::test {

// The rules table under a short name, for the many bounds the tests check against.
inline const RulesTable& R = builtInRules();

Fields fields(std::initializer_list<std::pair<std::string, std::string>> pairs);

// The text of the answer's n-th child as the client counts (1 = the status).
std::string child(const Answer& answer, std::size_t n);

// The text of the last child element with that name, or nullopt.
std::optional<std::string> named(const Answer& answer, std::string_view name);

// Whether each named element reads as expected (named() above); the failure lists every one
// that differs or is missing.
::testing::AssertionResult
namedAre(const Answer& answer, const std::vector<std::pair<std::string, std::string>>& expected);

// Entry texts of one of the `drugs` lists: 0 prices, 1 units, 2 prices paid.
std::vector<std::string> drugsList(const Answer& answer, std::size_t list);

// A running game with a clock and a seeded random source.
struct Session {
    explicit Session(std::uint64_t seed = 1);
    explicit Session(Game start, std::uint64_t seed = 1);

    Answer act(std::string_view actie, const Fields& f = {});
    // act() with the game's stored text compared before and after: true when a refusal
    // left it exactly as it was.
    bool refusedUnchanged(std::string_view actie, const Fields& f, std::string_view status);

    Game& g() { return *game; }

    std::optional<Game> game;
    Random rng;
    std::int64_t nowMs = 1'000'000;
    RulesTable rules = builtInRules();
};

// A plain game in district 1 with every drug on sale at a known price (100 × number).
Game plainGame();

// The district where a place's action works (the hospital's "opereer" in 5, ...), or 0 for
// an action of no place.
int placeOf(std::string_view actie);

// The game moved to the district where `actie` works (unchanged for no place).
Game at(Game g, std::string_view actie);

} // namespace sw::game::test
