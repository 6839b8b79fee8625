// Fights: rolled when a trip starts and met on arrival, the opponent's rounds by the clock,
// the player's shots and flight as the app reports them (and judged against honest dice),
// and the end of a fight.

#include "game/turn.hpp"

#include <algorithm>
#include <cmath>

namespace sw::game {

namespace {

constexpr std::int64_t sure = 10000; // a chance of 100 %, in hundredths of a percent

// Milliseconds from `from` to `to`, or nullopt when the clock went back.
std::optional<std::uint64_t> elapsedMs(std::int64_t from, std::int64_t to) {
    if (to < from) return std::nullopt;
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
}

int shieldChance(const RulesTable& R, const Game& g) {
    return std::min(R.shieldMax, R.shieldBase + R.shieldPerProstitute * g.prostitutes);
}

// One shot of the opponent at the player's side; appends its letter. A prostitute who is
// hit dies, and a gun she carried beyond the player's own goes with her.
void shotAtPlayer(const RulesTable& R, Game& g, Random& rng, int hitChance, int damageLo,
                  int damageHi, std::string& history) {
    if (!rng.percent(hitChance)) {
        history += 'm';
        return;
    }
    if (g.prostitutes > 0 && rng.percent(shieldChance(R, g))) {
        --g.prostitutes;
        g.weapons = std::min(g.weapons, weaponLimit(R, g));
        history += 'h';
        return;
    }
    g.health = std::max(0, g.health - rng.between(damageLo, damageHi));
    history += 's';
}

// Every officer shoots every round.
void policeRound(const RulesTable& R, Game& g, Random& rng, std::string& history) {
    for (int i = 0; i < g.fight.officers && g.health > 0; ++i)
        shotAtPlayer(R, g, rng, R.policeHitChance, R.policeDamageLo, R.policeDamageHi, history);
}

// Chances of `trials` rolls at `chance` each, added to a record; `success` counts one.
Claims with(const Claims& c, std::int64_t trials, std::int64_t chance, bool success) {
    Claims out = c;
    out.trials += trials;
    out.chanceSum += trials * chance;
    out.successes += success ? 1 : 0;
    return out;
}

// The rolls at the Run button a fight offered from `openMs` (its opening, or the first roll
// after those already booked) until `endMs`: one at once, then one after every wait that
// follows a failed roll.
std::int64_t fleeOpportunities(const RulesTable&, const Fight& f, std::int64_t endMs) {
    const auto since = elapsedMs(f.openMs, endMs);
    if (!since) return 0;
    return 1 +
           static_cast<std::int64_t>(*since / static_cast<std::uint64_t>(app_numbers::fleeWaitMs));
}

// A fight that ends without a flight still offered its rolls at running; they count as
// failed ones, so that the flights of other fights are judged against all of them.
void endFight(const RulesTable& R, Game& g, std::int64_t endMs) {
    g.flights = with(g.flights, fleeOpportunities(R, g.fight, endMs), fleeChance(R, g), false);
    g.fight = Fight{};
}

// A rival who is losing may run; otherwise each of his guns may fire.
void rivalRound(const RulesTable& R, Game& g, Random& rng, std::string& history,
                std::int64_t roundMs) {
    const Fight& f = g.fight;
    const bool losing = f.health <= R.rivalFleeHealth && f.health < g.health;
    if (losing && rng.percent(R.rivalFleeChance)) {
        history += 'v';
        endFight(R, g, roundMs);
        return;
    }
    for (int i = 0; i < f.weapons && g.health > 0; ++i)
        if (rng.percent(R.rivalFireChance))
            shotAtPlayer(R, g, rng, R.rivalHitChance, R.rivalDamageLo, R.rivalDamageHi, history);
}

// A hit on a rival: every gun beyond the first adds to the damage.
int damageToRival(const RulesTable& R, const Game& g, Random& rng) {
    const int bonus = std::min(R.playerDamageWeaponBonusMax,
                               R.playerDamagePerExtraWeapon * std::max(0, g.weapons - 1));
    return rng.between(R.playerDamageLo, R.playerDamageHi) + bonus;
}

// Relative entropy of success shares a and p (in nats per roll).
double divergence(double a, double p) {
    double d = 0;
    if (a > 0) d += a * std::log(a / p);
    if (a < 1) d += (1 - a) * std::log((1 - a) / (1 - p));
    return d;
}

} // namespace

std::int64_t hitChance(const RulesTable&, const Fight& f) {
    const int targets = f.opponent == Opponent::police ? f.officers : f.prostitutes;
    // The roll of 1..100 must be below the chance.
    const std::int64_t chance = app_numbers::shotChance(targets) - 1;
    return std::clamp<std::int64_t>(chance, 0, 100) * 100;
}

std::int64_t directHitChance(const RulesTable& R, const Fight& f) {
    if (f.opponent != Opponent::rival || f.prostitutes == 0) return hitChance(R, f);
    return hitChance(R, f) * std::clamp(101 - app_numbers::directHitRoll, 0, 100) / 100;
}

std::int64_t fleeChance(const RulesTable&, const Game& g) {
    const std::int64_t chance = app_numbers::fleeChance(g.prostitutes) - 1;
    return std::clamp<std::int64_t>(chance, 0, 100) * 100;
}

// Honest dice give k successes in n rolls of mean chance p with a chance of at most
// exp(-n D(k/n || p)) once k/n > p (Chernoff; for unequal chances the bound at their mean
// still holds). A record is doubted when that falls below 10^-exponent.
bool believable(const RulesTable& R, const Claims& c) {
    if (c.trials <= 0) return c.successes <= 0;
    const double n = static_cast<double>(c.trials);
    const double p = static_cast<double>(c.chanceSum) / (static_cast<double>(sure) * n);
    const double share = static_cast<double>(c.successes) / n;
    if (share <= p) return true;
    if (p <= 0) return false;
    if (p >= 1) return true;
    return n * divergence(share, p) <= R.claimDoubtExponent * std::log(10.0);
}

std::vector<Element> fightElements(const Game& g) {
    const Fight& f = g.fight;
    return {numberElement("gevechtpolitie", f.officers), textElement("gevechtnaam", f.name),
            numberElement("gevechthoeren", f.prostitutes),
            numberElement("gevechtwapens", f.weapons),
            numberElement("gevechtgezondheid", f.health)};
}

void maybeStartFight(const RulesTable& R, Game& g, Random& rng, std::int64_t nowMs) {
    if (!rng.percent(arrivalFightChance(R, g))) return;
    Fight f;
    if (rng.percent(R.policeShare)) {
        f.opponent = Opponent::police;
        const int most =
            std::min(R.maxOfficers, R.officersHi + g.prostitutes / R.prostitutesPerExtraOfficer);
        f.officers = rng.between(R.officersLo, most);
    } else {
        f.opponent = Opponent::rival;
        const int last = static_cast<int>(R.rivalNames.size()) - 1;
        f.name = R.rivalNames[static_cast<std::size_t>(rng.between(0, last))];
        f.prostitutes = rng.between(R.rivalProstitutesLo, R.rivalProstitutesHi);
        f.weapons = std::min(rng.between(R.rivalWeaponsLo, R.rivalWeaponsHi),
                             weaponLimit(R, f.prostitutes));
        f.health = R.rivalHealth;
        f.robbed = percentOf(g.cash, rng.between(R.rivalRobPercentLo, R.rivalRobPercentHi));
        g.cash -= f.robbed;
    }
    f.lastRoundMs = nowMs;
    f.openMs = nowMs;
    g.fight = f;
}

bool loanOverdue(const RulesTable& R, const Game& g) {
    return g.loan > 0 && g.trips - g.loanSince > R.loanDueTrips;
}

bool maybeSendEnforcers(const RulesTable& R, Game& g, Random& rng, std::int64_t nowMs) {
    if (!loanOverdue(R, g) || !rng.percent(R.enforcerChance)) return false;
    std::int64_t fee = percentOf(g.loan, R.enforcerFeePercent);
    if (R.enforcerFeeMax > 0) fee = std::min(fee, R.enforcerFeeMax);
    // A debt beyond what he would lend against gets a beating even when it is paid.
    const bool beyondLending = g.loan > app_numbers::loanRefusedAbove;
    // Without a most, a fee of a debt near maxMoney can pass the largest number there is.
    g.loan = fee > R.maxMoney - g.loan ? R.maxMoney : g.loan + fee;
    const std::int64_t taken = std::min(g.cash, g.loan);
    g.cash -= taken;
    g.loan -= taken;
    g.cash -= percentOf(g.cash, R.enforcerTakePercent); // and something for their trouble
    if (g.loan == 0) { // paid in full: they leave it at that, or at a beating
        if (beyondLending) g.health = std::max(1, g.health - R.enforcerBeating);
        return true;
    }
    Fight f;
    f.opponent = Opponent::rival;
    f.name = R.enforcerName;
    f.prostitutes = R.enforcerProstitutes;
    f.weapons = std::min(R.enforcerWeapons, weaponLimit(R, f.prostitutes));
    f.health = R.enforcerHealth;
    f.lastRoundMs = nowMs;
    f.openMs = nowMs;
    g.fight = f;
    return true;
}

// One round per round time since his last round, so neither fast nor slow polling (nor
// none at all) changes what he does. After a long silence only the last few rounds are
// played, and the skipped time offers no rolls at running either. He stops once the player
// is dead; a rival who flees ends the fight with a "v" and nothing after it.
bool catchUp(const RulesTable& R, Game& g, Random& rng, std::int64_t nowMs) {
    Fight& f = g.fight;
    if (!f.running() || g.health <= 0) return false;
    const auto elapsed = elapsedMs(f.lastRoundMs, nowMs);
    if (!elapsed) {
        // The clock went back: count from now.
        f.lastRoundMs = nowMs;
        f.openMs = std::min(f.openMs, nowMs);
        return true;
    }
    const bool police = f.opponent == Opponent::police;
    const std::int64_t period = police ? R.policeRoundMs : R.rivalRoundMs;
    auto rounds = static_cast<std::int64_t>(*elapsed / static_cast<std::uint64_t>(period));
    if (rounds == 0) return false;
    if (rounds > R.maxCatchUpRounds) {
        const std::int64_t skipped = (rounds - R.maxCatchUpRounds) * period;
        f.lastRoundMs += skipped;
        f.openMs = std::min(nowMs, f.openMs + skipped);
        rounds = R.maxCatchUpRounds;
    }
    std::string history;
    for (std::int64_t i = 0; i < rounds && g.fight.running() && g.health > 0; ++i) {
        g.fight.lastRoundMs += period;
        if (police)
            policeRound(R, g, rng, history);
        else
            rivalRound(R, g, rng, history, g.fight.lastRoundMs);
    }
    g.letters += history;
    const auto most = static_cast<std::size_t>(R.maxPendingLetters);
    if (g.letters.size() > most) g.letters.erase(0, g.letters.size() - most);
    return true;
}

// The player was last seen about the opponent's last round: the rolls at running end there,
// so a long absence books no failed flights that later claims could lean on.
std::optional<Element> endFightLeftAlone(const RulesTable& R, Game& g, Random& rng,
                                         std::int64_t nowMs) {
    if (!g.fight.running() || g.health <= 0 || g.arrivalPending) return std::nullopt;
    const std::int64_t lastSeenMs = g.fight.lastRoundMs;
    // The last round may lie almost a round before the last poll: an app that polls every
    // round must never look away, however slow the opponent's rounds.
    const std::int64_t period =
        g.fight.opponent == Opponent::police ? R.policeRoundMs : R.rivalRoundMs;
    const std::int64_t awayMs = std::max(R.fightAwayMs, 2 * period);
    const auto silence = elapsedMs(lastSeenMs, nowMs);
    if (!silence || *silence < static_cast<std::uint64_t>(awayMs)) return std::nullopt;
    const int damage =
        std::min(g.health - 1, rng.between(R.fightAwayDamageLo, R.fightAwayDamageHi));
    g.health -= std::max(0, damage);
    const std::int64_t cash = percentOf(g.cash, R.fightAwayCashPercent);
    g.cash -= cash;
    std::int64_t units = 0;
    for (std::size_t i = 0; i < g.units.size(); ++i) {
        const int taken = (g.units[i] * R.fightAwayStockPercent + 99) / 100;
        g.units[i] -= taken;
        units += taken;
        if (g.units[i] == 0) g.paid[i] = 0;
    }
    const std::string who = g.fight.opponent == Opponent::police ? "politie" : g.fight.name;
    endFight(R, g, lastSeenMs);
    g.letters.clear();
    return Element{"afwezig",
                   {},
                   {textElement("afwezigtegen", who),
                    numberElement("afwezigleven", std::max(0, damage)),
                    numberElement("afwezigcontant", cash), numberElement("afwezigdrugs", units)}};
}

// The rounds due were played before (act()); the poll reports their letters.
Answer fightStatus(Turn& t) {
    Game& g = t.game;
    std::string history = std::move(g.letters);
    g.letters.clear();
    const bool changed = !history.empty();
    return done({textElement("geschiedenis", std::move(history)),
                 numberElement("aantalhoeren", g.prostitutes),
                 numberElement("aantalwapens", g.weapons), numberElement("gezondheid", g.health)},
                changed);
}

// The app rolls the player's shot and reports where it went; the server checks that the
// report fits the fight and the reload time, judges a hit against the game's record of
// claimed hits, and books its effect. A hit that honest dice would not give is booked as a
// miss, yet stays in the record as claimed: a client that claims every hit stays doubted
// until honest shots make up for its claims. A win ends the fight and brings nothing but
// the end of it: the fight's answers carry no cash or weapons for the app to take over.
Answer shoot(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    Fight& f = g.fight;
    if (!f.running()) return refuse(status::noFight);
    if (g.health <= 0) return refuse(status::dead);
    if (g.weapons < 1) return refuse(status::noWeapon);
    const auto raak = t.text("raak");
    if (!raak) return refuse(status::invalid);
    const bool police = f.opponent == Opponent::police;
    const bool fits =
        *raak == "" || (police ? *raak == "politie"
                               : (*raak == "speler" || (*raak == "hoer" && f.prostitutes > 0)));
    if (!fits) return refuse(status::invalid);
    if (f.shotFired) {
        const auto since = elapsedMs(f.lastShotMs, t.nowMs);
        if (since && *since < static_cast<std::uint64_t>(R.reloadMs))
            return refuse(status::reloading);
    }
    f.shotFired = true;
    f.lastShotMs = t.nowMs;

    // The record of hits, and, against a rival with prostitutes, of hits on himself.
    std::string_view target = *raak;
    const bool hit = !target.empty();
    const bool shielded = !police && f.prostitutes > 0;
    const Claims shots = with(g.shots, 1, hitChance(R, f), hit);
    Claims direct = g.directHits;
    if (shielded) direct = with(direct, 1, directHitChance(R, f), target == "speler");
    if (hit && (!believable(R, shots) || !believable(R, direct))) target = "";
    g.shots = shots;
    g.directHits = direct;

    bool beaten = false;
    if (target == "politie") {
        --f.officers;
        beaten = f.officers == 0;
    } else if (target == "hoer") {
        --f.prostitutes;
        f.weapons = std::min(f.weapons, weaponLimit(R, f.prostitutes));
    } else if (target == "speler") {
        f.health = std::max(0, f.health - damageToRival(R, g, t.rng));
        beaten = f.health == 0;
    }
    std::vector<Element> answer{
        numberElement("gevechtpolitie", f.officers), numberElement("gevechthoeren", f.prostitutes),
        numberElement("gevechtwapens", f.weapons), numberElement("gevechtgezondheid", f.health)};
    if (beaten && f.robbed > 0) {
        std::int64_t more = percentOf(f.robbed, R.rivalBountyPercent);
        if (R.rivalBountyMax > 0) more = std::min(more, R.rivalBountyMax);
        // Without a most, the bounty on a take near maxMoney can pass the largest number.
        const std::int64_t back = more > R.maxMoney - f.robbed ? R.maxMoney : f.robbed + more;
        g.cash = back > R.maxMoney - g.cash ? R.maxMoney : g.cash + back;
    }
    if (beaten) endFight(R, g, t.nowMs);
    return done(std::move(answer), true);
}

// The app rolls the flight and reports only a success. The claim goes into the game's
// record of flights, which counts every roll the fights so far offered, and the flight
// stands while that record stays one that honest dice give. Otherwise the answer is "no"
// and the fight goes on, its rolls so far booked: a refused claim stays in the record, so
// a client that claims every roll stays doubted until honest rolls make up for its claims.
// Without a fight (the opponent fled or fell meanwhile) there is nothing to leave, and the
// answer is "ok".
Answer flee(Turn& t) {
    const RulesTable& R = t.rules;
    if (!t.isJa("gevlucht")) return refuse(status::invalid);
    Game& g = t.game;
    if (!g.fight.running()) return done({}, false);
    if (g.health <= 0) return refuse(status::dead);
    // Within the wait after a refused flight the button has not rolled again: a claim then
    // has no roll behind it and books nothing (a success without a roll would leave a
    // record no game may hold).
    const std::int64_t rolls = fleeOpportunities(R, g.fight, t.nowMs);
    if (rolls == 0) return refuse(status::notFled);
    g.flights = with(g.flights, rolls, fleeChance(R, g), true);
    if (believable(R, g.flights)) {
        g.fight = Fight{};
        return done({}, true);
    }
    g.fight.openMs = t.nowMs + app_numbers::fleeWaitMs;
    Answer no = refuse(status::notFled);
    no.gameChanged = true;
    return no;
}

// Fights end on their own (opponent beaten or fled); this only confirms that one is over,
// so it can never end a fight that still runs.
Answer closeFight(Turn& t) {
    if (t.game.fight.running()) return refuse(status::inFight);
    return done({}, false);
}

} // namespace sw::game
