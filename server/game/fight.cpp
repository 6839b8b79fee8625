// Fights: rolled when a trip starts and met on arrival, the opponent's rounds at each
// status poll, the player's shots and flight, and the end of a fight.

#include <algorithm>

#include "game/turn.hpp"

namespace sw::game {

namespace {

constexpr const RulesTable& R = rulesTable;

// Milliseconds from `from` to `to`, or nullopt when the clock went back.
std::optional<std::uint64_t> elapsedMs(std::int64_t from, std::int64_t to) {
    if (to < from) return std::nullopt;
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

int shieldChance(const Game& g) {
    return std::min(R.shieldMax, R.shieldBase + R.shieldPerProstitute * g.prostitutes);
}

// One shot of the opponent at the player's side; appends its letter. A prostitute who is
// hit dies, and a gun she carried beyond the player's own goes with her.
void shotAtPlayer(Game& g, Random& rng, int hitChance, int damageLo, int damageHi,
                  std::string& history) {
    if (!rng.percent(hitChance)) {
        history += 'm';
        return;
    }
    if (g.prostitutes > 0 && rng.percent(shieldChance(g))) {
        --g.prostitutes;
        g.weapons = std::min(g.weapons, weaponLimit(g));
        history += 'h';
        return;
    }
    g.health = std::max(0, g.health - rng.between(damageLo, damageHi));
    history += 's';
}

// Every officer shoots every round.
void policeRound(Game& g, Random& rng, std::string& history) {
    for (int i = 0; i < g.fight.officers && g.health > 0; ++i)
        shotAtPlayer(g, rng, R.policeHitChance, R.policeDamageLo, R.policeDamageHi, history);
}

// A rival who is losing may run; otherwise each of his guns may fire.
void rivalRound(Game& g, Random& rng, std::string& history) {
    const Fight& f = g.fight;
    const bool losing = f.health <= R.rivalFleeHealth && f.health < g.health;
    if (losing && rng.percent(R.rivalFleeChance)) {
        history += 'v';
        g.fight = Fight{};
        return;
    }
    for (int i = 0; i < f.weapons && g.health > 0; ++i)
        if (rng.percent(R.rivalFireChance))
            shotAtPlayer(g, rng, R.rivalHitChance, R.rivalDamageLo, R.rivalDamageHi, history);
}

// A gun from the beaten opponent, now and then, when the player may carry one more.
void lootWeapon(Game& g, Random& rng, int chance) {
    if (g.weapons < weaponLimit(g) && rng.percent(chance)) ++g.weapons;
}

// A hit on a rival: every gun beyond the first adds to the damage.
int damageToRival(const Game& g, Random& rng) {
    const int bonus = std::min(R.playerDamageWeaponBonusMax,
                               R.playerDamagePerExtraWeapon * std::max(0, g.weapons - 1));
    return rng.between(R.playerDamageLo, R.playerDamageHi) + bonus;
}

} // namespace

std::vector<Element> fightElements(const Game& g) {
    const Fight& f = g.fight;
    return {numberElement("gevechtpolitie", f.officers), textElement("gevechtnaam", f.name),
            numberElement("gevechthoeren", f.prostitutes),
            numberElement("gevechtwapens", f.weapons),
            numberElement("gevechtgezondheid", f.health)};
}

void maybeStartFight(Game& g, Random& rng, std::int64_t nowMs) {
    if (!rng.percent(arrivalFightChance(g))) return;
    Fight f;
    if (rng.percent(R.policeShare)) {
        f.opponent = Opponent::police;
        const int most = std::min(R.maxOfficers,
                                  R.officersHi + g.prostitutes / R.prostitutesPerExtraOfficer);
        f.officers = rng.between(R.officersLo, most);
    } else {
        f.opponent = Opponent::rival;
        const int last = static_cast<int>(R.rivalNames.size()) - 1;
        f.name = std::string{R.rivalNames[static_cast<std::size_t>(rng.between(0, last))]};
        f.prostitutes = rng.between(R.rivalProstitutesLo, R.rivalProstitutesHi);
        f.weapons = std::min(rng.between(R.rivalWeaponsLo, R.rivalWeaponsHi),
                             weaponLimit(f.prostitutes));
        f.health = R.rivalHealth;
    }
    f.lastRoundMs = nowMs;
    g.fight = f;
}

// The opponent acts one round per round time since his last round, at most a few rounds
// per poll, so neither fast nor slow polling changes what he does. He stops once the
// player is dead; a rival who flees ends the fight with a "v" and nothing after it.
Answer fightStatus(Turn& t) {
    Game& g = t.game;
    std::string history;
    bool changed = false;
    if (g.fight.running() && g.health > 0) {
        Fight& f = g.fight;
        const bool police = f.opponent == Opponent::police;
        const std::int64_t period = police ? R.policeRoundMs : R.rivalRoundMs;
        int rounds = 0;
        if (const auto elapsed = elapsedMs(f.lastRoundMs, t.nowMs); !elapsed) {
            f.lastRoundMs = t.nowMs; // the clock went back: count from now
            changed = true;
        } else if (*elapsed / static_cast<std::uint64_t>(period) >
                   static_cast<std::uint64_t>(R.maxRoundsPerPoll)) {
            rounds = R.maxRoundsPerPoll;
            f.lastRoundMs = t.nowMs;
        } else {
            rounds = static_cast<int>(*elapsed / static_cast<std::uint64_t>(period));
            f.lastRoundMs += rounds * period;
        }
        changed = changed || rounds > 0;
        for (int i = 0; i < rounds && g.fight.running() && g.health > 0; ++i) {
            if (police)
                policeRound(g, t.rng, history);
            else
                rivalRound(g, t.rng, history);
        }
    }
    return done({textElement("geschiedenis", history), numberElement("aantalhoeren", g.prostitutes),
                 numberElement("aantalwapens", g.weapons), numberElement("gezondheid", g.health)},
                changed);
}

// The client rolls the player's shot and reports where it went; the server checks that
// the report fits the fight and the reload time, and books its effect.
Answer shoot(Turn& t) {
    Game& g = t.game;
    Fight& f = g.fight;
    if (!f.running()) return refuse(status::noFight);
    if (g.health <= 0) return refuse(status::dead);
    if (g.weapons < 1) return refuse(status::noWeapon);
    const auto raak = t.text("raak");
    if (!raak) return refuse(status::invalid);
    const bool police = f.opponent == Opponent::police;
    const bool fits = *raak == "" ||
                      (police ? *raak == "politie"
                              : (*raak == "speler" || (*raak == "hoer" && f.prostitutes > 0)));
    if (!fits) return refuse(status::invalid);
    if (f.shotFired) {
        const auto since = elapsedMs(f.lastShotMs, t.nowMs);
        if (since && *since < static_cast<std::uint64_t>(R.reloadMs)) return refuse(status::reloading);
    }
    f.shotFired = true;
    f.lastShotMs = t.nowMs;

    bool beaten = false;
    if (*raak == "politie") {
        --f.officers;
        beaten = f.officers == 0;
    } else if (*raak == "hoer") {
        --f.prostitutes;
        f.weapons = std::min(f.weapons, weaponLimit(f.prostitutes));
    } else if (*raak == "speler") {
        f.health = std::max(0, f.health - damageToRival(g, t.rng));
        beaten = f.health == 0;
    }
    std::vector<Element> answer{numberElement("gevechtpolitie", f.officers),
                                numberElement("gevechthoeren", f.prostitutes),
                                numberElement("gevechtwapens", f.weapons),
                                numberElement("gevechtgezondheid", f.health)};
    if (beaten) {
        if (police) {
            lootWeapon(g, t.rng, R.policeLootWeaponChance);
        } else {
            const auto cash = t.rng.between(static_cast<int>(R.rivalLootCashLo),
                                            static_cast<int>(R.rivalLootCashHi));
            g.cash = std::min(R.maxMoney, g.cash + cash);
            if (f.weapons > 0) lootWeapon(g, t.rng, R.rivalLootWeaponChance);
        }
        g.fight = Fight{};
    }
    // Not read by the client, but they tell what the win brought.
    answer.push_back(numberElement("geldcontant", g.cash));
    answer.push_back(numberElement("aantalwapens", g.weapons));
    return done(std::move(answer), true);
}

// The client rolls the flight; the server books a successful one. Without a fight (the
// opponent fled or fell meanwhile) there is nothing to leave, and the answer is "ok".
Answer flee(Turn& t) {
    if (!t.isJa("gevlucht")) return refuse(status::invalid);
    Game& g = t.game;
    if (!g.fight.running()) return done({}, false);
    if (g.health <= 0) return refuse(status::dead);
    g.fight = Fight{};
    return done({}, true);
}

// Fights end on their own (opponent beaten or fled); this only confirms that one is over,
// so it can never end a fight that still runs.
Answer closeFight(Turn& t) {
    if (t.game.fight.running()) return refuse(status::inFight);
    return done({}, false);
}

} // namespace sw::game
