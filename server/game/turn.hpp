#pragma once
// What one action's handler works with, and the small helpers every handler shares.
// Handlers change a copy of the game; act() keeps the copy only for an "ok" answer.

#include "game/actions.hpp"
#include "game/rules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::game {

// The answer statuses. Every one but `ok` is a refusal that leaves the game as it was.
namespace status {
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view noGame = "geenspel";      // no game, or its player is dead
inline constexpr std::string_view invalid = "ongeldig";     // a field is missing or out of range
inline constexpr std::string_view unknown = "onbekend";     // not a game action
inline constexpr std::string_view inFight = "gevecht";      // not while a fight runs
inline constexpr std::string_view noMoney = "geengeld";     // not enough cash (or bank)
inline constexpr std::string_view noRoom = "geenruimte";    // the pocket is full
inline constexpr std::string_view notOnSale = "geenaanbod"; // price 0 here
inline constexpr std::string_view noStock = "geenvoorraad"; // selling more than carried
inline constexpr std::string_view tooMuch = "teveel";       // a limit or maxMoney passed
inline constexpr std::string_view owned = "inbezit";        // that transport is owned already
inline constexpr std::string_view notOwned = "nietinbezit"; // switching to one not owned
inline constexpr std::string_view healthy = "gezond";       // no surgery at full health
inline constexpr std::string_view loanRefused = "weiger";   // the loan shark says no
inline constexpr std::string_view noLoan = "geenlening";    // nothing to repay
inline constexpr std::string_view soldOut = "uitverkocht";  // a gun that is not for sale
inline constexpr std::string_view noFight = "geengevecht";  // shooting without a fight
inline constexpr std::string_view noWeapon = "geenwapen";   // shooting without a gun
inline constexpr std::string_view reloading = "herladen";   // within the reload time
inline constexpr std::string_view dead = "dood";            // the player is dead
inline constexpr std::string_view notDead = "nietdood";     // "overleden" while alive
inline constexpr std::string_view elsewhere = "elders";     // that place is in another district
inline constexpr std::string_view notFled = "nietgevlucht"; // the claimed flight is not believed
} // namespace status

struct Turn {
    const RulesTable& rules;
    Game& game;
    const Fields& fields;
    Random& rng;
    std::int64_t nowMs;

    std::optional<std::string_view> text(std::string_view name) const {
        const auto it = fields.find(name);
        if (it == fields.end()) return std::nullopt;
        return std::string_view{it->second};
    }
    std::optional<std::int64_t> number(std::string_view name) const {
        const auto t = text(name);
        return t ? parseDigits(rules, *t) : std::nullopt;
    }
    bool isJa(std::string_view name) const { return text(name) == "ja"; }
};

inline Element textElement(std::string name, std::string text) {
    return Element{std::move(name), std::move(text), {}};
}
inline Element numberElement(std::string name, std::int64_t value) {
    return Element{std::move(name), std::to_string(value), {}};
}

inline Answer refuse(std::string_view why) {
    Answer a;
    a.status = std::string{why};
    return a;
}
inline Answer done(std::vector<Element> elements, bool changed) {
    Answer a;
    a.elements = std::move(elements);
    a.gameChanged = changed;
    return a;
}

// The running fight as the status and arrival answers name it.
std::vector<Element> fightElements(const Game& game);

// Fights (fight.cpp).
// Rolls whom a trip meets, if anyone: the police or a rival, who first robs the player of
// part of his cash.
void maybeStartFight(const RulesTable& rules, Game& game, Random& rng, std::int64_t nowMs);
// Whether the debt is older than the loan shark lets it be.
bool loanOverdue(const RulesTable& rules, const Game& game);
// With an overdue debt, rolls whether the trip meets the loan shark's men: they add their
// fee, take the cash towards the debt and fight unless that paid it. True when they came.
bool maybeSendEnforcers(const RulesTable& rules, Game& game, Random& rng, std::int64_t nowMs);
// Plays the opponent's rounds that are due by `nowMs`, keeping their letters for the next
// poll; true when that changed the game.
bool catchUp(const RulesTable& rules, Game& game, Random& rng, std::int64_t nowMs);
// Ends a fight the player left alone for the rules' away time (fightAwayMs) at its cost,
// never his death, and names what it cost for the answer's end ("afwezig"); nothing while
// the fight is attended or the arrival not reported yet.
std::optional<Element> endFightLeftAlone(const RulesTable& rules, Game& game, Random& rng,
                                         std::int64_t nowMs);
Answer fightStatus(Turn& turn);
Answer shoot(Turn& turn);
Answer flee(Turn& turn);
Answer closeFight(Turn& turn);

} // namespace sw::game
