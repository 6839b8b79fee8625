#pragma once
// Players of the same seeded fights, driving act() as the plumbing does: the honest
// one rolls its shots and flights as the app does and polls on time; the cheating one
// claims that every shot hits and every flight succeeds, at the first moment the reload
// (or the wait after a flight) allows, and never polls; the absent one (Plan::away) leaves
// the fight alone until the next action after the rules' away time ends it. A career is one game,
// whose record of claimed dice runs on from fight to fight, or a fresh game for every fight. Shared
// by the rules tests, the bench and the balance tool, which plays the fights of whole games with
// playRunning().

#include "game/actions.hpp"
#include "game/rules.hpp"
#include "game/turn.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sw::game::bots {

enum class Plan { shoot, flee, away };

struct Outcome {
    int fights = 0;
    int won = 0;
    int fled = 0;
    int died = 0;
    int refused = 0; // claims the server did not believe
    int lost = 0;    // health lost, every fight begun at full health
    int away = 0;    // fights ended as left alone
    // What the fight itself took of the load every fight is met with (loadCash, loadUnits);
    // a death takes all of it, as the game ends.
    std::int64_t cashLost = 0;
    std::int64_t unitsLost = 0;
    // Fights before the health lost adds up to a whole life: how long a player who never
    // heals would last.
    int survived = 0;
};

// The account's next game, started as the app starts one.
inline Game startOver(const RulesTable& rules, const Game& old) {
    std::optional<Game> g = old;
    Random rng{1};
    act(rules, "nieuwspel", {}, g, rng, 0);
    return *g;
}

// The fight `fightSeed` brings on a trip, in a game of `career`'s record.
inline Game fightFor(const RulesTable& rules, const Game& career, std::uint64_t fightSeed) {
    Game g = career;
    g.fight = Fight{};
    g.letters.clear();
    g.health = app_numbers::maxHealth;
    g.weapons = 1;
    g.prostitutes = 0;
    Random rng{fightSeed};
    while (!g.fight.running())
        maybeStartFight(rules, g, rng, 0);
    return g;
}

enum class End { won, fled, died, away, other };

// Plays the fight running in `game` to its end, from the server clock `startMs` (the
// arrival), the way the app plays it: an honest app polls on time and rolls its own dice
// (`dice`) at the client's odds; a cheating one claims every shot and flight at once and
// never polls. Without a gun the player runs whatever the plan. `nowMs` ends at the time
// the fight was over. `server` is the rules' random source.
inline End playRunning(const RulesTable& rules, std::optional<Game>& game, Random& server,
                       std::int64_t startMs, Plan plan, bool cheat, Random& dice, Outcome& out,
                       std::int64_t& nowMs) {
    const bool police = game->fight.opponent == Opponent::police;
    const std::int64_t period = police ? rules.policeRoundMs : rules.rivalRoundMs;
    const std::int64_t limitMs = startMs + 30LL * 60 * 1000; // nobody fights for half an hour
    const auto act = [&](std::string_view actie, const Fields& f, std::int64_t now) {
        return sw::game::act(rules, actie, f, game, server, now);
    };
    // The app shows the fight a moment after the arrival; the first touch comes soon after.
    std::int64_t nextPoll = startMs + period;
    std::int64_t nextMove = startMs + (cheat ? 0 : 800);
    std::optional<End> end;
    if (plan == Plan::away) {
        // Nothing until the away time has passed; the next action (here a poll) ends it.
        nowMs = startMs + rules.fightAwayMs;
        const Answer a = act("gevechtstatus", {}, nowMs);
        const bool ended = !a.elements.empty() && a.elements.back().name == "afwezig";
        end = ended ? End::away : game->health <= 0 ? End::died : End::other;
    }
    while (!end) {
        const bool poll = !cheat && nextPoll <= nextMove;
        const std::int64_t now = poll ? nextPoll : nextMove;
        nowMs = now;
        if (now > limitMs) {
            end = End::other;
            break;
        }
        if (poll) {
            nextPoll += period;
            act("gevechtstatus", {}, now);
        } else if (plan == Plan::flee || game->weapons == 0) {
            // An honest app asks only after a roll below the chance, else waits 5 s.
            const int chance = 100 - (app_numbers::fleeChanceBase +
                                      app_numbers::fleeChancePerProstitute * game->prostitutes);
            const bool rolled = cheat || dice.between(1, 100) < chance;
            nextMove = now + app_numbers::fleeWaitMs + (cheat ? 0 : 200);
            if (rolled) {
                const Answer a = act("vlucht", {{"gevlucht", "ja"}}, now);
                if (a.status == "ok" && !game->fight.running()) end = End::fled;
                if (a.status == "nietgevlucht") ++out.refused;
            }
        } else {
            const Fight& f = game->fight;
            std::string raak;
            if (cheat) {
                raak = police ? "politie" : "speler";
            } else {
                const int targets = police ? f.officers : f.prostitutes;
                if (dice.between(1, 100) <
                    app_numbers::shotChanceBase + app_numbers::shotChancePerTarget * targets) {
                    if (police)
                        raak = "politie";
                    else
                        raak =
                            dice.between(1, 100) < app_numbers::directHitRoll && f.prostitutes > 0
                                ? "hoer"
                                : "speler";
                }
            }
            const std::array<int, 3> before{f.officers, f.prostitutes, f.health};
            const Answer a = act("schiet", {{"raak", raak}}, now);
            nextMove = now + rules.reloadMs + (cheat ? 0 : 200);
            // A hit that was not believed leaves the opponent's figures as they were.
            const auto figure = [&](std::size_t i) { return std::stoi(a.elements[i].text); };
            if (a.status == "ok" && !raak.empty() && figure(0) == before[0] &&
                figure(1) == before[1] && figure(3) == before[2])
                ++out.refused;
            if (a.status == "ok" && !game->fight.running()) end = End::won;
        }
        if (!end && game->health <= 0) end = End::died;
        if (!end && !game->fight.running()) end = End::other; // he ran
    }
    ++out.fights;
    out.won += *end == End::won ? 1 : 0;
    out.fled += *end == End::fled ? 1 : 0;
    out.died += *end == End::died ? 1 : 0;
    out.away += *end == End::away ? 1 : 0;
    return *end;
}

// One fight to its end. `dice` is the honest app's own random source (unused when
// cheating); `player` mixes into the server's, so that players meet the same opponent but
// not the same shots. The career's record is kept in `career`.
inline constexpr std::int64_t loadCash = 10'000;
inline constexpr int loadUnits = 20;

inline void playFight(const RulesTable& rules, Game& career, std::uint64_t fightSeed, Plan plan,
                      bool cheat, Random& dice, Outcome& out, std::uint64_t player = 0) {
    std::optional<Game> game = fightFor(rules, career, fightSeed);
    // The load, after the rival's robbery on meeting, which the fight's end does not change.
    game->cash = loadCash;
    game->units = {};
    game->paid = {};
    game->units[0] = loadUnits;
    game->paid[0] = 100;
    Random server{fightSeed * 31 + 7 + player * 0x9E3779B97F4A7C15ULL};
    std::int64_t nowMs = 0;
    playRunning(rules, game, server, 0, plan, cheat, dice, out, nowMs);
    const bool alive = out.lost < app_numbers::maxHealth;
    out.lost += app_numbers::maxHealth - game->health;
    if (game->health <= 0) {
        out.cashLost += loadCash;
        out.unitsLost += loadUnits;
    } else {
        out.cashLost += loadCash - game->cash;
        out.unitsLost += loadUnits - game->units[0];
    }
    if (alive && out.lost < app_numbers::maxHealth) ++out.survived;
    career.shots = game->shots;
    career.directHits = game->directHits;
    career.flights = game->flights;
}

// One career of `fights` fights (seeds firstFight, firstFight + 1, ...) of player
// `diceSeed`; with `freshGames` every fight is met in a new game of the same account.
inline Outcome career(const RulesTable& rules, int fights, std::uint64_t firstFight, Plan plan,
                      bool cheat, std::uint64_t diceSeed, bool freshGames = false) {
    Game g;
    Random dice{diceSeed};
    Outcome out;
    for (int i = 0; i < fights; ++i) {
        if (freshGames) g = startOver(rules, g);
        playFight(rules, g, firstFight + static_cast<std::uint64_t>(i), plan, cheat, dice, out,
                  diceSeed);
    }
    return out;
}

} // namespace sw::game::bots
